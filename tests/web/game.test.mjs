// The web build in a real browser at a phone's shape (390 x 844 CSS pixels,
// three device pixels each, touch): it loads, plays the tutorial with the
// finger, keeps progress across reloads and browser restarts, starts offline
// once installed, and plays on when the browser refuses storage.
import { test } from "node:test";
import assert from "node:assert/strict";
import { cp, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import {
  serve, webRoot, sharedBrowser, openInProfile, tempProfile, phone, recordLog, waitForLog, waitForGame, waitForNode, nodeRect,
  tapNode, touchDrag, shot, playTutorial, waitUntil,
} from "./helpers.mjs";

const report = {};
const shared = sharedBrowser(() => console.log("web measurements: " + JSON.stringify(report)));

async function freshPage() {
  const context = await shared.browser.newContext(phone);
  const page = await context.newPage();
  return {context, page, log: recordLog(page)};
}

test("a fresh load shows the home page at the phone's pixel size, and play starts the tutorial", {timeout: 120000}, async () => {
  const {context, page, log} = await freshPage();
  const start = Date.now();
  await page.goto(shared.server.url);
  await waitForNode(page, "HomePage/play btn", 20000);
  report.loadToPlayableMs = Date.now() - start;
  await waitForLog(log, /^Continue at Welcome-1$/);
  // Sharp on a 3x screen: the canvas holds a device pixel per pixel.
  const canvas = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return {width: c.width, height: c.height, css: c.getBoundingClientRect().width};
  });
  assert.deepEqual([canvas.width, canvas.height], [390 * 3, 844 * 3]);
  // The page itself never scrolls or zooms under the finger.
  const touchAction = await page.evaluate(() => getComputedStyle(document.getElementById("canvas")).touchAction);
  assert.equal(touchAction, "none");
  await page.waitForTimeout(600);
  await shot(page, "home.png");

  await tapNode(page, "HomePage/play btn");
  await waitForNode(page, "PlayPage/home btn");
  await waitForNode(page, "Board/moveZone/hintMask", 5000);
  await page.waitForTimeout(1500);
  await shot(page, "play.png");
  await context.close();
});

test("the tutorial is finished with touch drags, the finish page shows, and progress survives a reload and a new browser", {timeout: 120000}, async () => {
  const dir = await tempProfile();
  try {
    const {context, page, log} = await openInProfile(dir, shared.server.url);
    await tapNode(page, "HomePage/play btn");
    await waitForNode(page, "Board/moveZone/hintMask", 5000);

    // Frame times while a car follows the finger.
    let midDragShot = false;
    await page.evaluate(() => {
      window.__frames = [];
      const tick = (t) => { window.__frames.push(t); window.__raf = requestAnimationFrame(tick); };
      window.__raf = requestAnimationFrame(tick);
    });
    const steps = await playTutorial(page, {
      onDrag: async (step, i) => {
        if (step === 0 && i === 7 && !midDragShot) {
          midDragShot = true;
          await shot(page, "mid-drag.png");
        }
      },
    });
    const frames = await page.evaluate(() => { cancelAnimationFrame(window.__raf); return window.__frames; });
    const gaps = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
    report.dragFrames = frames.length;
    report.frameIntervalMedianMs = +gaps[Math.floor(gaps.length / 2)].toFixed(2);
    report.frameIntervalP95Ms = +gaps[Math.floor(gaps.length * 0.95)].toFixed(2);
    const own = (await page.evaluate(() => window.glimbrook.frameMs.slice())).sort((a, b) => a - b);
    report.gameFrameMedianMs = +own[Math.floor(own.length / 2)].toFixed(2);
    assert.ok(steps >= 2, `the tutorial took ${steps} steps`);

    await waitForNode(page, "FinishPage/next btn", 10000);
    // Analytics events reach the console as they reach stderr on the desktop.
    await waitForLog(log, /^\[debug\] event game_finish \{.*"result":"success"/);
    await page.waitForTimeout(1500);
    await shot(page, "finish.png");

    // The level list of the first group: the tutorial level is passed.
    await tapNode(page, "FinishPage/next btn");
    await waitForNode(page, "PlayPage/return btn", 10000);
    await page.waitForTimeout(800);
    await tapNode(page, "PlayPage/return btn");
    await waitForNode(page, "LevelsPage/scroll/Viewport/Content/lv1", 10000);
    await page.waitForTimeout(1200);
    await shot(page, "level-list.png");

    // A reload keeps the place to continue.
    log.length = 0;
    await page.reload();
    await waitForGame(page);
    await waitForLog(log, /^Continue at Welcome-2$/);
    await context.close();

    // So does a new browser on the same profile.
    const again = await openInProfile(dir, shared.server.url);
    await waitForLog(again.log, /^Continue at Welcome-2$/);
    await again.context.close();
  } finally {
    await rm(dir, {recursive: true, force: true});
  }
});

test("once installed, the game starts with no network", {timeout: 120000}, async () => {
  const {context, page, log} = await freshPage();
  await page.goto(shared.server.url);
  await waitForGame(page);
  // The service worker has the whole build in its cache.
  await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    if (!reg.active) throw new Error("no active service worker");
  });
  await waitUntil(page, async () => {
    const keys = await caches.keys();
    if (keys.length !== 1) return false;
    const cache = await caches.open(keys[0]);
    return (await cache.keys()).length >= 8;
  });
  const before = shared.server.requests.length;
  await context.setOffline(true);
  log.length = 0;
  await page.reload();
  await waitForGame(page);
  await waitForNode(page, "HomePage/play btn");
  await waitForLog(log, /^Continue at Welcome-1$/);
  assert.equal(shared.server.requests.length, before, "nothing reached the server while offline");
  await tapNode(page, "HomePage/play btn");
  await waitForNode(page, "PlayPage/home btn");
  await context.close();
});

test("the first visit downloads each file once: the offline copy takes what the page fetched", {timeout: 120000}, async () => {
  const site = await serve();
  const {context, page} = await freshPage();
  try {
    await page.goto(site.url);
    await waitForGame(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await waitUntil(page, async () => {
      const keys = await caches.keys();
      return keys.length === 1 && (await (await caches.open(keys[0])).keys()).length >= 8;
    }, null, 20000);
    const full = {};
    for (const r of site.responses) if (r.status === 200) full[r.path] = (full[r.path] || 0) + 1;
    const twice = Object.entries(full).filter(([, n]) => n > 1);
    assert.deepEqual(twice, [], `files sent whole more than once: ${JSON.stringify(site.responses)}`);
    for (const f of ["/glimbrook.wasm", "/glimbrook.data", "/glimbrook.js"]) assert.equal(full[f], 1, f);
  } finally {
    await context.close();
    await site.close();
  }
});

test("a new build replaces the offline copy whole", {timeout: 120000}, async () => {
  // A copy of the build that this test changes as a new release would.
  const root = await mkdtemp(path.join(tmpdir(), "glimbrook-site-"));
  await cp(webRoot, root, {recursive: true});
  const site = await serve(root);
  const {context, page} = await freshPage();
  const cacheNames = () => page.evaluate(() => caches.keys());
  try {
    await page.goto(site.url);
    await waitForGame(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await waitUntil(page, async () => (await caches.keys()).length === 1);
    const [first] = await cacheNames();

    const sw = await readFile(path.join(root, "sw.js"), "utf8");
    const version = /glimbrook-([0-9a-f]+)/.exec(sw)[1];
    await writeFile(path.join(root, "sw.js"), sw.replace(version, version.split("").reverse().join("")));
    const html = await readFile(path.join(root, "index.html"), "utf8");
    assert.ok(html.includes('<meta name="description" content="Glimbrook:'));
    await writeFile(path.join(root, "index.html"), html.replace('<meta name="description" content="Glimbrook:', '<meta name="description" content="Glimbrook 2:'));

    await page.reload();
    await waitUntil(page, async (old) => {
      const keys = await caches.keys();
      return keys.length === 1 && keys[0] !== old;
    }, first, 20000);
    // The next start comes from the new copy, offline too.
    await context.setOffline(true);
    await page.reload();
    await waitForGame(page);
    assert.match(await page.evaluate(() => document.querySelector('meta[name="description"]').content), /^Glimbrook 2:/);
  } finally {
    await context.close();
    await site.close();
    await rm(root, {recursive: true, force: true});
  }
});

test("when the browser refuses storage the game says so once and plays from memory", {timeout: 120000}, async () => {
  const {context, page, log} = await freshPage();
  // As a private window with storage off: opening IndexedDB throws.
  await context.addInitScript(() => {
    Object.defineProperty(window.indexedDB, "open", {
      value: () => { throw new DOMException("A mutation operation was attempted on a database that did not allow mutations.", "InvalidStateError"); },
    });
  });
  await page.goto(shared.server.url);
  await waitForGame(page);
  await waitForLog(log, /progress is kept in memory only/);
  // Said once, on the game's own notice line.
  await waitForLog(log, /notice: Progress cannot be kept in this browser$/);
  assert.ok(await nodeRect(page, "NoticeLine/line"), "the notice line shows");
  assert.equal(log.filter((l) => /notice: /.test(l)).length, 1);
  await page.waitForTimeout(300);
  await shot(page, "storage-refused.png");
  await tapNode(page, "HomePage/play btn");
  await waitForNode(page, "PlayPage/home btn");
  assert.equal(log.filter((l) => /pageerror|Aborted/.test(l)).length, 0);
  await context.close();
});

test("a flush the browser refuses mid-play is tried again at the next write, and nothing is lost", {timeout: 120000}, async () => {
  const dir = await tempProfile();
  try {
    // A full disk, as the browser reports it: every write to IndexedDB fails
    // while window.__storageFull is set.
    const {context, page, log} = await openInProfile(dir, shared.server.url, (c) => c.addInitScript(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (window.__storageFull) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        return put.apply(this, args);
      };
    }));
    await page.evaluate(() => { window.__storageFull = true; });
    await tapNode(page, "HomePage/play btn");
    await waitForNode(page, "Board/moveZone/hintMask", 5000);
    await playTutorial(page);
    await waitForNode(page, "FinishPage/next btn", 10000);
    await waitForLog(log, /writing to the browser's storage failed/);
    await waitForLog(log, /notice: Progress cannot be saved in this browser right now$/);
    // Play went on; once the browser takes writes again the next one flushes all.
    await page.evaluate(() => { window.__storageFull = false; });
    await tapNode(page, "FinishPage/next btn");
    await waitForNode(page, "PlayPage/home btn", 10000);
    await page.waitForTimeout(1000);
    await context.close();

    const again = await openInProfile(dir, shared.server.url);
    await waitForLog(again.log, /^Continue at Welcome-2$/);
    assert.equal(again.log.filter((l) => /storage failed/.test(l)).length, 0);
    await again.context.close();
  } finally {
    await rm(dir, {recursive: true, force: true});
  }
});

test("a data package that does not download shows a message on the page", {timeout: 120000}, async () => {
  const {context, page} = await freshPage();
  await context.route("**/glimbrook.data", (route) => route.fulfill({status: 404, body: "not found"}));
  await page.goto(shared.server.url);
  await page.waitForSelector("#error", {state: "visible", timeout: 20000});
  assert.match(await page.locator("#error-text").textContent(), /could not be loaded/);
  await context.close();
});

test("a broken catalogue shows a message on the page, not a blank canvas", {timeout: 120000}, async () => {
  const {context, page} = await freshPage();
  // The level catalogue inside the data package arrives damaged.
  await context.route("**/glimbrook.data", async (route) => {
    const response = await route.fetch();
    const body = Buffer.from(await response.body());
    // The first level's exit moves off its board.
    const at = body.indexOf(Buffer.from('{"Welcome":[{"x":6,'));
    assert.ok(at >= 0, "the catalogue is in the data package");
    body.write('{"Welcome":[{"x":9,', at);
    await route.fulfill({response, body});
  });
  await page.goto(shared.server.url);
  await page.waitForSelector("#error", {state: "visible", timeout: 20000});
  assert.match(await page.locator("#error-text").textContent(), /could not start/);
  assert.equal(await nodeRect(page, "HomePage/play btn"), null);
  await shot(page, "broken-catalogue.png");
  await context.close();
});
