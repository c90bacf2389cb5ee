// Shared pieces of the browser tests: a static server for build-web/, Debian's
// Chromium at a phone's shape with touch, the game's console log, and touch
// input aimed at the game's nodes through window.glimbrook.nodeRect.
import { chromium } from "playwright-core";
import { before, after } from "node:test";
import { createServer } from "node:http";
import { readFile, mkdir, mkdtemp } from "node:fs/promises";
import { existsSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const webRoot = path.resolve(here, process.env.GLIMBROOK_WEB_ROOT || "../../build-web");
export const shotsDir = path.resolve(here, process.env.GLIMBROOK_WEB_SHOTS || "../../build/web-shots");

export const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, hasTouch: true, isMobile: true};

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".webmanifest": "application/manifest+json", ".png": "image/png",
  ".json": "application/json", ".svg": "image/svg+xml",
};

const injectDir = path.join(here, "inject");

// Serves build-web/ on 127.0.0.1 (a secure origin, so the service worker
// registers). Returns {url, close, requests, inject}; requests counts what
// was asked. Scripts named in inject (tests/web/inject/NAME.js) go first in
// index.html's head, before the page's own: how tests reach a page in an
// engine whose driver has no init scripts (WebKit under WebDriver).
export async function serve(root = webRoot) {
  if (!existsSync(path.join(root, "index.html"))) throw new Error(`no web build in ${root}: run scripts/web`);
  const requests = [];
  const responses = [];  // {path, status, bytes} of each answer
  const inject = [];
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, "http://x");
    let file = decodeURIComponent(url.pathname);
    if (file.endsWith("/")) file += "index.html";
    const test = /^\/__test\/([a-z-]+\.js)$/.exec(file);
    const full = test ? path.join(injectDir, test[1]) : path.join(root, path.normalize(file));
    requests.push(url.pathname);
    if (!test && !full.startsWith(root)) { res.writeHead(403).end(); return; }
    try {
      let body = await readFile(full);
      if (inject.length && full === path.join(root, "index.html")) {
        const tags = inject.map((n) => `<script src="/__test/${n}.js"></script>`).join("");
        body = Buffer.from(body.toString("utf8").replace("<head>", "<head>" + tags));
      }
      // As a static host does: the browser may keep a copy and ask whether it is still good.
      const etag = '"' + createHash("sha1").update(body).digest("hex").slice(0, 16) + '"';
      const headers = {"Content-Type": types[path.extname(full)] || "application/octet-stream", "Cache-Control": "no-cache", "ETag": etag};
      if (req.headers["if-none-match"] === etag) {
        responses.push({path: url.pathname, status: 304, bytes: 0});
        res.writeHead(304, headers).end();
        return;
      }
      responses.push({path: url.pathname, status: 200, bytes: body.length});
      res.writeHead(200, headers);
      res.end(body);
    } catch {
      res.writeHead(404).end("not found");
    }
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  return {url: `http://127.0.0.1:${server.address().port}/`, requests, responses, inject, close: () => new Promise((ok) => server.close(ok))};
}

// One server and one browser for a test file: the returned object's server
// and browser are set before its first test and closed after its last.
export function sharedBrowser(afterAll) {
  const shared = {server: null, browser: null};
  before(async () => {
    shared.server = await serve();
    shared.browser = await launch();
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
    if (afterAll) afterAll();
  });
  return shared;
}

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try { return execFileSync("which", [name], {encoding: "utf8"}).trim(); } catch { /* next */ }
  }
  throw new Error("no Chromium on PATH (set CHROMIUM)");
}

const launchArgs = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--no-first-run", "--autoplay-policy=user-gesture-required"];

// Playwright lets pages play sound unasked; a phone's browser does not.
const ignoreDefaultArgs = ["--autoplay-policy=no-user-gesture-required"];

export async function launch() {
  return chromium.launch({executablePath: chromiumPath(), args: launchArgs, ignoreDefaultArgs});
}

// A browser with a profile folder of its own, kept across launches.
export async function launchProfile(dir) {
  return chromium.launchPersistentContext(dir, {...phone, executablePath: chromiumPath(), args: launchArgs, ignoreDefaultArgs});
}

// Opens the game in a browser on that profile: {context, page, log}, with
// the game running.
export async function openInProfile(dir, url, prepare) {
  const context = await launchProfile(dir);
  if (prepare) await prepare(context);
  const page = context.pages()[0] || await context.newPage();
  const log = recordLog(page);
  await page.goto(url);
  await waitForGame(page);
  return {context, page, log};
}

export async function tempProfile() {
  return mkdtemp(path.join(tmpdir(), "glimbrook-profile-"));
}

// Every console line of the page, in order; the game's log arrives here.
export function recordLog(page) {
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("[pageerror] " + e.message));
  return lines;
}

export async function waitForLog(lines, pattern, timeout = 10000) {
  const until = Date.now() + timeout;
  for (;;) {
    const hit = lines.find((l) => pattern.test(l));
    if (hit) return hit;
    if (Date.now() > until) throw new Error(`no log line ${pattern} in ${timeout} ms; last lines:\n${lines.slice(-15).join("\n")}`);
    await new Promise((ok) => setTimeout(ok, 50));
  }
}

export async function waitForGame(page, timeout = 20000) {
  await page.waitForFunction(() => window.glimbrook && window.glimbrook.ready, null, {timeout});
}

// Polls an async check inside the page (waitForFunction does not await a
// promise it is given) until it is true.
export async function waitUntil(page, check, arg, timeout = 10000) {
  const until = Date.now() + timeout;
  while (!(await page.evaluate(check, arg))) {
    if (Date.now() > until) throw new Error(`not true within ${timeout} ms: ${check}`);
    await new Promise((ok) => setTimeout(ok, 100));
  }
}

export async function nodeRect(page, nodePath) {
  return page.evaluate((p) => window.glimbrook.nodeRect(p), nodePath);
}

export async function waitForNode(page, nodePath, timeout = 10000) {
  await page.waitForFunction((p) => window.glimbrook.nodeRect(p) !== null, nodePath, {timeout});
  return nodeRect(page, nodePath);
}

const centre = (r) => ({x: r.x + r.width / 2, y: r.y + r.height / 2});

// A finger tap on the centre of an active node.
export async function tapNode(page, nodePath) {
  const r = await waitForNode(page, nodePath);
  const c = centre(r);
  await page.touchscreen.tap(c.x, c.y);
  return c;
}

// A finger drag through the DevTools protocol (touchStart, moves, touchEnd),
// one move per display frame, as a real finger reports; the finger lifts
// holdMs after its last move (beforeLift runs before that wait).
export async function touchDrag(page, from, to, {steps = 14, stepMs = 16, holdMs = stepMs, onMove, beforeLift} = {}) {
  const cdp = await page.context().newCDPSession(page);
  const point = (p) => [{x: p.x, y: p.y, id: 1, radiusX: 8, radiusY: 8, force: 1}];
  await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: point(from)});
  for (let i = 1; i <= steps; ++i) {
    await new Promise((ok) => setTimeout(ok, stepMs));
    const p = {x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps};
    await cdp.send("Input.dispatchTouchEvent", {type: "touchMove", touchPoints: point(p)});
    if (onMove) await onMove(i);
  }
  if (beforeLift) await beforeLift();
  await new Promise((ok) => setTimeout(ok, holdMs));
  await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
  await cdp.detach();
}

// The same drag with the mouse: press, moves a display frame apart, release
// holdMs after the last move (beforeLift runs before that wait).
export async function mouseDrag(page, from, to, {steps = 14, stepMs = 16, holdMs = stepMs, beforeLift} = {}) {
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let i = 1; i <= steps; ++i) {
    await new Promise((ok) => setTimeout(ok, stepMs));
    await page.mouse.move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
  }
  if (beforeLift) await beforeLift();
  await new Promise((ok) => setTimeout(ok, holdMs));
  await page.mouse.up();
}

// Puts a car on a square: the finger rests a moment before it lifts, so the
// car settles where it was let go rather than flicking on.
export async function dragNodeTo(page, nodePath, targetPath, options) {
  const from = centre(await waitForNode(page, nodePath));
  const to = centre(await waitForNode(page, targetPath));
  await touchDrag(page, from, to, {holdMs: 150, ...options});
}

export async function shot(page, name) {
  await mkdir(shotsDir, {recursive: true});
  const file = path.join(shotsDir, name);
  await page.screenshot({path: file});
  return file;
}

// Plays the first level's tutorial: each step points an arrow at a car and a
// square where it must end; the finger drags the car onto the square. Then
// the red car, whose way is free, is tapped and drives out.
export async function playTutorial(page, {onDrag} = {}) {
  for (let step = 0; step < 20; ++step) {
    const car = await page.waitForFunction(() => {
      if (window.glimbrook.nodeRect("FinishPage")) return "done";
      for (let n = 1; n <= 16; ++n) {
        if (window.glimbrook.nodeRect(`Board/moveZone/car ${n}/arrow`) && window.glimbrook.nodeRect("Board/moveZone/hintMask/hint squar")) return n;
      }
      return window.glimbrook.nodeRect("Board/moveZone/arrow") ? "out" : null;
    }, null, {timeout: 10000}).then((h) => h.jsonValue());
    if (car === "done") return step;
    if (car === "out") {
      await tapNode(page, "Board/moveZone/car 1");
      await waitForNode(page, "FinishPage", 10000);
      return step;
    }
    // The arrow settles before the car may move.
    await page.waitForTimeout(400);
    await dragNodeTo(page, `Board/moveZone/car ${car}`, "Board/moveZone/hintMask/hint squar", {onMove: onDrag ? (i) => onDrag(step, i) : undefined});
    await page.waitForTimeout(500);
  }
  throw new Error("the tutorial did not end in 20 steps");
}
