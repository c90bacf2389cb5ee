// One small driver for the three browser engines the game must run in, so a
// test reads the same in each: Chromium (Debian's chromium through
// playwright-core), Gecko (Debian's firefox-esr through puppeteer-core over
// WebDriver BiDi) and WebKit (WebKitGTK's MiniBrowser through Debian's
// WebKitWebDriver, spoken to over plain W3C WebDriver with fetch). No
// browser is ever downloaded.
//
// Every page has the same verbs:
//   eval(fn, arg)       runs fn(arg) in the page (fn may be async), returns its JSON value
//   waitFor(fn, arg)    polls eval until the value is truthy, returns it
//   tap(x, y)           a finger (or, where the engine has no touch, the mouse) at CSS pixels
//   drag(from, to)      pressed at from, moved a display frame at a time, released at to
//   screenshot(file)    the page at device pixels, as PNG
//   reload()            the page again, storage kept
//   console()           every console line of the page so far, page errors as "[pageerror] ..."
//   close()
// page.touch says whether tap and drag are touches (false: mouse events).
//
// What differs and why:
// - Gecko needs an X display for WebGL even headless, and WebKitGTK's
//   MiniBrowser has no headless mode: one Xvfb serves both.
// - WebKit's console cannot be reached under WebDriver (automation pages are
//   ephemeral and WebCore prints nothing for them), so the test server puts a
//   recorder script first in the page's head (tests/web/inject/recorder.js)
//   and the driver reads it. Scripts a test wants run before the page's own
//   (a browser that refuses storage) come the same way in every engine.
// - WebKitWebDriver answers one command at a time: a script sent while a
//   navigation loads makes that navigation never answer. Commands are queued.
// - WebKit's window is at least 447 CSS pixels wide: its pages are 447 x 844.
import { chromium } from "playwright-core";
import puppeteer from "puppeteer-core";
import { spawn, execFileSync } from "node:child_process";
import { writeFile, mkdir } from "node:fs/promises";
import { createServer } from "node:net";
import path from "node:path";
import { shotsDir } from "./helpers.mjs";

export const engineNames = ["chromium", "firefox", "webkit"];

// The engines a run asks for: GLIMBROOK_WEB_ENGINES=chromium,webkit (all three by default).
export function wantedEngines() {
  const v = process.env.GLIMBROOK_WEB_ENGINES;
  if (!v) return engineNames;
  const list = v.split(",").map((s) => s.trim()).filter(Boolean);
  for (const n of list) if (!engineNames.includes(n)) throw new Error(`GLIMBROOK_WEB_ENGINES: no engine ${n} (${engineNames.join(", ")})`);
  return list;
}

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

function which(...names) {
  for (const name of names) {
    try { return execFileSync("which", [name], {encoding: "utf8"}).trim(); } catch { /* next */ }
  }
  return null;
}

// ---- one X display for the engines that need one

let xvfb = null;

async function display() {
  if (xvfb) return xvfb.display;
  const bin = which("Xvfb");
  if (!bin) throw new Error("no Xvfb: install xvfb (scripts/setup)");
  // -displayfd writes the display number it took once it is ready.
  const proc = spawn(bin, ["-displayfd", "3", "-screen", "0", "1440x2800x24", "-nolisten", "tcp"], {stdio: ["ignore", "ignore", "pipe", "pipe"]});
  let err = "";
  proc.stderr.on("data", (d) => { err += d; });
  const number = await new Promise((ok, fail) => {
    let out = "";
    proc.stdio[3].on("data", (d) => { out += d; if (out.includes("\n")) ok(out.trim()); });
    proc.on("exit", (code) => fail(new Error(`Xvfb ended (${code}): ${err.slice(-400)}`)));
    setTimeout(() => fail(new Error("Xvfb did not start in 10 s")), 10000);
  });
  xvfb = {proc, display: ":" + number};
  return xvfb.display;
}

export function stopDisplay() {
  if (xvfb) xvfb.proc.kill();
  xvfb = null;
}

// ---- Chromium: playwright-core

const chromiumArgs = ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", "--no-first-run", "--autoplay-policy=user-gesture-required"];

const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, hasTouch: true, isMobile: true};

async function chromiumEngine() {
  const executablePath = process.env.CHROMIUM || which("chromium", "chromium-browser", "google-chrome");
  if (!executablePath) throw new Error("no Chromium on PATH (set CHROMIUM)");
  const browser = await chromium.launch({executablePath, args: chromiumArgs, ignoreDefaultArgs: ["--autoplay-policy=no-user-gesture-required"]});
  return {
    name: "chromium",
    async open(url) {
      const context = await browser.newContext(phone);
      const page = await context.newPage();
      const lines = [];
      page.on("console", (m) => lines.push(m.text()));
      page.on("pageerror", (e) => lines.push("[pageerror] " + e.message));
      await page.goto(url);
      return wrap({
        touch: true,
        size: {width: 390, height: 844},
        eval: (fn, arg) => page.evaluate(fn, arg),
        tap: (x, y) => page.touchscreen.tap(x, y),
        async drag(from, to, steps) {
          // Touch through the DevTools protocol: touchStart, moves, touchEnd.
          const cdp = await context.newCDPSession(page);
          const at = (p) => [{x: p.x, y: p.y, id: 1, radiusX: 8, radiusY: 8, force: 1}];
          await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: at(from)});
          for (let i = 1; i <= steps; ++i) {
            await sleep(16);
            await cdp.send("Input.dispatchTouchEvent", {type: "touchMove", touchPoints: at(lerp(from, to, i / steps))});
          }
          await sleep(16);
          await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
          await cdp.detach();
        },
        screenshot: () => page.screenshot(),
        reload: () => page.reload(),
        console: async () => lines,
        close: () => context.close(),
      });
    },
    close: () => browser.close(),
  };
}

// ---- Gecko: puppeteer-core over WebDriver BiDi

async function firefoxEngine() {
  const executablePath = process.env.FIREFOX || which("firefox-esr", "firefox");
  if (!executablePath) throw new Error("no Firefox on PATH: install firefox-esr (scripts/web-setup) or set FIREFOX");
  const start = async (prefs = {}) => puppeteer.launch({
    browser: "firefox", executablePath, headless: true,
    env: {...process.env, DISPLAY: await display()},
    // No sound device here: an AudioContext stays suspended, which the game copes with.
    extraPrefsFirefox: {"app.update.enabled": false, "browser.shell.checkDefaultBrowser": false, ...prefs},
  });
  const browser = await start();
  return {
    name: "firefox",
    // webgl: false opens the page in a Firefox of its own started with
    // WebGL switched off (the webgl.disabled pref), closed with the page.
    async open(url, {webgl = true} = {}) {
      const own = webgl ? null : await start({"webgl.disabled": true});
      const context = await (own || browser).createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true});
      const lines = [];
      page.on("console", (m) => lines.push(m.text()));
      page.on("pageerror", (e) => lines.push("[pageerror] " + (e.message || e)));
      await page.goto(url);
      // BiDi refuses a pointer outside the viewport; Chromium clips it.
      const inside = (p) => ({x: Math.min(Math.max(p.x, 0), 389), y: Math.min(Math.max(p.y, 0), 843)});
      return wrap({
        touch: true,
        size: {width: 390, height: 844},
        eval: (fn, arg) => page.evaluate(fn, arg),
        async tap(x, y) {
          const p = inside({x, y});
          await page.touchscreen.tap(p.x, p.y);
        },
        async drag(from, to, steps) {
          const a = inside(from);
          const touch = await page.touchscreen.touchStart(a.x, a.y);
          for (let i = 1; i <= steps; ++i) {
            await sleep(16);
            const p = inside(lerp(from, to, i / steps));
            await touch.move(p.x, p.y);
          }
          await sleep(16);
          await touch.end();
        },
        screenshot: () => page.screenshot(),
        reload: () => page.reload(),
        console: async () => lines,
        close: async () => {
          await context.close();
          await own?.close();
        },
      });
    },
    close: () => browser.close(),
  };
}

// ---- WebKit: WebKitWebDriver and MiniBrowser, W3C WebDriver over fetch

async function freePort() {
  const s = createServer();
  await new Promise((ok) => s.listen(0, "127.0.0.1", ok));
  const port = s.address().port;
  await new Promise((ok) => s.close(ok));
  return port;
}

async function webkitEngine() {
  const bin = process.env.WEBKIT_WEBDRIVER || which("WebKitWebDriver");
  if (!bin) throw new Error("no WebKitWebDriver on PATH: install webkit2gtk-driver (scripts/web-setup)");
  const port = await freePort();
  // GDK_SCALE=3 reaches MiniBrowser: a phone's three device pixels per CSS pixel.
  const driver = spawn(bin, [`--port=${port}`, "--host=127.0.0.1"], {
    detached: true, stdio: "ignore",
    env: {...process.env, DISPLAY: await display(), GDK_SCALE: "3", NO_AT_BRIDGE: "1"},
  });
  const base = `http://127.0.0.1:${port}`;
  let queue = Promise.resolve();
  // One command at a time, each after the one before has answered.
  const send = (method, where, body) => {
    const run = queue.then(async () => {
      const res = await fetch(base + where, {method, headers: {"Content-Type": "application/json"}, body: body === undefined ? undefined : JSON.stringify(body)});
      const json = await res.json();
      if (!res.ok || (json.value && json.value.error)) throw new Error(`WebDriver ${method} ${where}: ${JSON.stringify(json.value).slice(0, 600)}`);
      return json.value;
    });
    queue = run.catch(() => {});
    return run;
  };
  for (let i = 0; ; ++i) {
    try { await fetch(base + "/status"); break; } catch {
      if (i > 100) throw new Error("WebKitWebDriver did not answer in 10 s");
      await sleep(100);
    }
  }
  return {
    name: "webkit",
    // browserArgs: MiniBrowser's own switches (--enable-webgl=false).
    async open(url, {browserArgs = []} = {}) {
      // A new session is a new MiniBrowser with empty storage.
      const created = await send("POST", "/session", {capabilities: {alwaysMatch: {browserName: "MiniBrowser",
        // A given args list replaces the driver's own, which is only --automation.
        "webkitgtk:browserOptions": {args: ["--automation", ...browserArgs]}}}});
      const s = `/session/${created.sessionId}`;
      // The window is at least 447 px wide; the toolbar above the page is added to its height.
      await send("POST", s + "/window/rect", {width: 390, height: 844});
      const inner = await send("POST", s + "/execute/sync", {script: "return [innerWidth, innerHeight, outerHeight]", args: []});
      await send("POST", s + "/window/rect", {width: 390, height: 844 + (inner[2] - inner[1])});
      const size = await send("POST", s + "/execute/sync", {script: "return {width: innerWidth, height: innerHeight}", args: []});
      await send("POST", s + "/url", {url});
      const lines = [];
      const pointer = (actions) => send("POST", s + "/actions", {actions: [{type: "pointer", id: "mouse", parameters: {pointerType: "mouse"}, actions}]});
      const at = (p, duration = 0) => ({type: "pointerMove", origin: "viewport", x: Math.round(p.x), y: Math.round(p.y), duration});
      const page = {
        touch: false,  // WebKitGTK turns touch actions into mouse events: its mouse path is what is played
        size,
        async eval(fn, arg) {
          const script = `const [arg, done] = arguments;
            Promise.resolve().then(() => (${fn.toString()})(arg)).then((v) => done({ok: v === undefined ? null : v}), (e) => done({error: String(e && e.stack || e)}));`;
          const r = await send("POST", s + "/execute/async", {script, args: [arg === undefined ? null : arg]});
          if (r && r.error) throw new Error("in the page: " + r.error);
          return r ? r.ok : r;
        },
        async tap(x, y) {
          const inside = {x: Math.min(Math.max(x, 0), size.width - 1), y: Math.min(Math.max(y, 0), size.height - 1)};
          await pointer([at(inside), {type: "pointerDown", button: 0}, {type: "pause", duration: 30}, {type: "pointerUp", button: 0}]);
        },
        async drag(from, to, steps) {
          // One command a move, as the other engines' drivers send them: each
          // answers once the page has had it, so a busy page still sees every
          // move (the pointer stays pressed between commands).
          await pointer([at(from), {type: "pointerDown", button: 0}]);
          for (let i = 1; i <= steps; ++i) await pointer([at(lerp(from, to, i / steps), 16)]);
          await pointer([{type: "pause", duration: 16}, {type: "pointerUp", button: 0}]);
        },
        async screenshot() {
          return Buffer.from(await send("GET", s + "/screenshot"), "base64");
        },
        async reload() {
          await drain();
          await send("POST", s + "/refresh", {});
        },
        async console() {
          await drain();
          return lines;
        },
        async close() {
          await send("DELETE", s).catch(() => {});
        },
      };
      // The recorder the test server puts in the page; a reload starts a new one.
      const drain = async () => {
        const got = await page.eval(() => { const l = window.__engineLog || []; window.__engineLog = []; return l; }).catch(() => []);
        lines.push(...got);
      };
      return wrap(page);
    },
    async close() {
      await send("GET", "/status").catch(() => {});
      try { process.kill(-driver.pid); } catch { /* gone */ }
    },
  };
}

const lerp = (a, b, t) => ({x: a.x + (b.x - a.x) * t, y: a.y + (b.y - a.y) * t});

// The verbs every engine shares, made of the engine's own.
function wrap(p) {
  return {
    ...p,
    async waitFor(fn, arg, timeout = 10000, what = fn.toString()) {
      const until = Date.now() + timeout;
      for (;;) {
        const v = await p.eval(fn, arg);
        if (v) return v;
        if (Date.now() > until) throw new Error(`not true within ${timeout} ms: ${what}\nlast console lines:\n${(await p.console()).slice(-12).join("\n")}`);
        await sleep(100);
      }
    },
    async waitForLog(pattern, timeout = 10000) {
      const until = Date.now() + timeout;
      for (;;) {
        const lines = await p.console();
        const hit = lines.find((l) => pattern.test(l));
        if (hit) return hit;
        if (Date.now() > until) throw new Error(`no log line ${pattern} in ${timeout} ms; last lines:\n${lines.slice(-15).join("\n")}`);
        await sleep(100);
      }
    },
    async screenshot(name) {
      const png = await p.screenshot();
      if (name) {
        await mkdir(shotsDir, {recursive: true});
        await writeFile(path.join(shotsDir, name), png);
      }
      return png;
    },
  };
}

export async function launchEngine(name) {
  if (name === "chromium") return chromiumEngine();
  if (name === "firefox") return firefoxEngine();
  if (name === "webkit") return webkitEngine();
  throw new Error("no engine " + name);
}
