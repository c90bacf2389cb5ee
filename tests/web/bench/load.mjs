// First visit on a slow phone network, measured: build-web/ served by
// scripts/web-serve.py (compressed, as a host serves it), a fresh Chromium
// profile at a phone's shape, the network throttled by Chromium's DevTools
// protocol. For each profile: the bytes on the wire of each file, the time
// each file took, when the game's code had started (its catalogue loaded:
// download + compile + saves mounted), the first frame, a pressable Play,
// and whether any file went over the wire whole twice (the offline copy).
//   usage: node tests/web/bench/load.mjs [runs]   (scripts/web --bench runs it)
import { chromium } from "playwright-core";
import { spawn, execFileSync } from "node:child_process";
import { readdirSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../../..");
const runs = Number(process.argv[2] || 1);
const profiles = [
  {name: "1.6 Mbit/s, 150 ms", down: 1.6e6 / 8, up: 0.75e6 / 8, latency: 150, goalMs: 5000},
  {name: "9 Mbit/s, 40 ms", down: 9e6 / 8, up: 3e6 / 8, latency: 40, goalMs: 1500},
];

function startServer() {
  const proc = spawn("python3", [path.join(repo, "scripts/web-serve.py"), path.join(repo, "build-web"), "--port", "0"], {stdio: ["ignore", "pipe", "pipe"]});
  const log = [];
  proc.stderr.on("data", (d) => log.push(...d.toString().split("\n").filter(Boolean)));
  return new Promise((ok, fail) => {
    proc.stdout.on("data", (d) => {
      const m = /on (http:\/\/\S+)/.exec(d.toString());
      if (m) ok({url: m[1], log, close: () => proc.kill()});
    });
    proc.on("exit", (c) => fail(new Error("web-serve ended: " + c + "\n" + log.join("\n"))));
  });
}

const chromiumPath = process.env.CHROMIUM || execFileSync("which", ["chromium"], {encoding: "utf8"}).trim();
const browser = await chromium.launch({executablePath: chromiumPath, args: ["--enable-unsafe-swiftshader", "--use-angle=swiftshader", "--disable-background-networking"]});
const server = await startServer();
const phone = {viewport: {width: 390, height: 844}, deviceScaleFactor: 3, hasTouch: true, isMobile: true};
const kb = (n) => (n / 1024).toFixed(1) + " KB";
// What the offline copy holds once made: every file of the build (the page
// as "./", the worker itself not).
const buildFiles = readdirSync(path.join(repo, "build-web"), {recursive: true, withFileTypes: true})
  .filter((e) => e.isFile() && !/\.(gz|br)$/.test(e.name) && e.name !== "sw.js").length;

for (const profile of profiles) {
  for (let run = 0; run < runs; ++run) {
    const context = await browser.newContext(phone);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", {offline: false, latency: profile.latency, downloadThroughput: profile.down, uploadThroughput: profile.up});
    const files = new Map();
    cdp.on("Network.responseReceived", (e) => files.set(e.requestId, {url: new URL(e.response.url).pathname, encoding: e.response.headers["content-encoding"] || e.response.headers["Content-Encoding"] || "-"}));
    cdp.on("Network.loadingFinished", (e) => { const f = files.get(e.requestId); if (f) f.bytes = e.encodedDataLength; });
    const marks = {};
    const t0 = Date.now();
    page.on("console", (m) => { if (!marks.catalogue && /^Glimbrook: \d+ groups/.test(m.text())) marks.catalogue = Date.now() - t0; });
    const logStart = server.log.length;
    await page.goto(server.url, {waitUntil: "commit"});
    for (;;) {
      const s = await page.evaluate(() => ({ready: !!(window.glimbrook && window.glimbrook.ready), play: !!(window.glimbrook && window.glimbrook.ready && window.glimbrook.nodeRect("HomePage/play btn"))})).catch(() => ({}));
      if (s.ready && !marks.firstFrame) marks.firstFrame = Date.now() - t0;
      if (s.play) { marks.play = Date.now() - t0; break; }
      if (Date.now() - t0 > 60000) throw new Error("no Play in 60 s");
      await new Promise((ok) => setTimeout(ok, 20));
    }
    const timing = await page.evaluate(() => performance.getEntriesByType("resource").map((r) => ({url: new URL(r.name).pathname, end: Math.round(r.responseEnd), start: Math.round(r.startTime)})));
    const wireToFirstFrame = [...files.values()].reduce((a, f) => a + (f.bytes || 0), 0);
    // The offline copy: wait until it is made, then count what the server sent whole.
    let copied = false;
    for (const until = Date.now() + 60000; !copied && Date.now() < until; await new Promise((ok) => setTimeout(ok, 200))) {
      copied = await page.evaluate(async (n) => {
        const keys = await caches.keys();
        return keys.length === 1 && (await (await caches.open(keys[0])).keys()).length >= n;
      }, buildFiles).catch(() => false);
    }
    const sent = {};
    for (const line of server.log.slice(logStart)) {
      const m = /"GET (\S+) HTTP\/[\d.]+" 200/.exec(line);
      if (m) sent[m[1]] = (sent[m[1]] || 0) + 1;
    }
    const twice = Object.entries(sent).filter(([, n]) => n > 1).map(([f]) => f);
    console.log(`\n${profile.name}, run ${run + 1}: Play pressable at ${marks.play} ms (goal ${profile.goalMs}), first frame ${marks.firstFrame} ms, ` +
      `catalogue (code downloaded, compiled, started) ${marks.catalogue} ms; ${kb(wireToFirstFrame)} on the wire by then; ` +
      `files sent whole twice: ${twice.length ? twice.join(", ") : "none"}${copied ? "" : " (the offline copy was not finished in 60 s)"}`);
    for (const f of files.values()) {
      const t = timing.find((x) => x.url === f.url);
      console.log(`  ${f.url.padEnd(26)} ${kb(f.bytes || 0).padStart(10)} ${f.encoding.padEnd(5)} ${t ? `${t.start}-${t.end} ms` : ""}`);
    }
    await context.close();
  }
}
await browser.close();
server.close();
