// Two tabs of the game on one profile: only one plays, the other shows a
// cover with a button to play there, and handing over loses nothing the
// playing tab saved, not even a save the browser had refused until then.
// GLIMBROOK_TAB_ROUNDS=N also hands the game back and forth N times, each
// tab changing a setting before it gives way (scripts/reliability reports
// those figures).
import { test } from "node:test";
import assert from "node:assert/strict";
import { sharedBrowser, phone, recordLog, waitForLog, waitForGame, waitForNode, nodeRect, tapNode, playTutorial } from "./helpers.mjs";

const shared = sharedBrowser();
const rounds = Number(process.env.GLIMBROOK_TAB_ROUNDS || 0);

// A tab of the shared profile (one browser context) with its log.
async function openTab(context) {
  const page = await context.newPage();
  const log = recordLog(page);
  await page.goto(shared.server.url);
  return {page, log};
}

const coverShown = (page) => page.locator("#elsewhere").isVisible();
const waitForCover = (page, timeout = 10000) => page.waitForSelector("#elsewhere", {state: "visible", timeout});
const pageLook = (page) => page.evaluate(() => document.documentElement.dataset.look);

// Frames the game drew in half a second.
async function framesIn(page, ms = 500) {
  const before = await page.evaluate(() => window.glimbrook.frames || 0);
  await page.waitForTimeout(ms);
  return (await page.evaluate(() => window.glimbrook.frames || 0)) - before;
}

// Presses "Play here" in a covered tab; resolves once its game runs.
async function playHere(tab) {
  const start = Date.now();
  tab.log.length = 0;
  // A tab that played before starts again from the saves (a reload).
  await Promise.all([
    tab.page.click("#play-here"),
    tab.page.waitForFunction(() => window.glimbrook && window.glimbrook.ready && document.getElementById("elsewhere").style.display === "none", null, {timeout: 20000}),
  ]);
  await waitForLog(tab.log, /^Continue at /);
  return Date.now() - start;
}

async function flipDark(page) {
  await tapNode(page, "HomePage/setting btn");
  await waitForNode(page, "SettingPage/bg/dark");
  await page.waitForTimeout(400);
  const before = await pageLook(page);
  await tapNode(page, "SettingPage/bg/dark");
  await page.waitForFunction((b) => document.documentElement.dataset.look !== b, before, {timeout: 5000});
  const after = await pageLook(page);
  await tapNode(page, "SettingPage/bg/close btn");
  await waitForNode(page, "HomePage/play btn");
  return after;
}

test("a second tab waits under a cover; play here hands over with everything the first tab saved", {timeout: 300000}, async () => {
  const context = await shared.browser.newContext(phone);
  // A full disk, as the browser reports it: writes to IndexedDB fail while
  // the tab's __storageFull is set.
  await context.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (window.__storageFull) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      return put.apply(this, args);
    };
  });
  try {
    const a = await openTab(context);
    await waitForGame(a.page);
    await waitForLog(a.log, /^Continue at Welcome-1$/);

    const b = await openTab(context);
    await waitForCover(b.page);
    assert.match(await b.page.locator("#elsewhere h1").textContent(), /^Glimbrook is open in another tab$/);
    assert.equal(await b.page.locator("#play-here").textContent(), "Play here");
    await b.page.waitForTimeout(1000);
    assert.equal(b.log.filter((l) => /^Continue at /.test(l)).length, 0, "the covered tab has not read the saves");
    assert.equal(await b.page.evaluate(() => window.glimbrook.ready), false);

    // Tab A finishes the first level while the browser refuses its writes:
    // the win lives only in A's memory when B asks to play.
    await a.page.evaluate(() => { window.__storageFull = true; });
    await a.page.bringToFront();
    await tapNode(a.page, "HomePage/play btn");
    await waitForNode(a.page, "Board/moveZone/hintMask", 20000);
    await playTutorial(a.page);
    await waitForNode(a.page, "FinishPage/next btn", 10000);
    await waitForLog(a.log, /writing to the browser's storage failed/);
    await a.page.evaluate(() => { window.__storageFull = false; });

    const ms = await playHere(b);
    assert.ok(b.log.includes("Continue at Welcome-2"), `B continues where A got to:\n${b.log.join("\n")}`);
    await waitForLog(a.log, /handed over to another tab with everything saved/);
    assert.ok(await coverShown(a.page), "A shows the cover");
    assert.match(await a.page.locator("#elsewhere-text").textContent(), /another tab now/);
    assert.equal(await framesIn(a.page), 0, "A no longer runs");
    console.log(`tabs: B played ${ms} ms after its press`);

    // B changes a setting; A takes the game back and starts from B's saves.
    const look = await flipDark(b.page);
    await playHere(a);
    assert.ok(a.log.includes("Continue at Welcome-2"));
    assert.equal(await pageLook(a.page), look, "A has B's setting");
    await waitForCover(b.page);
    assert.equal(await framesIn(b.page), 0, "B no longer runs");

    // A closed tab gives way at once: a new tab plays with no press.
    await a.page.close();
    const c = await openTab(context);
    await waitForGame(c.page);
    await waitForLog(c.log, /^Continue at Welcome-2$/);
    assert.equal(await pageLook(c.page), look);
    assert.equal(await coverShown(c.page), false);
  } finally {
    await context.close();
  }
});

test("a tab hands the game back and forth, changing a setting each time, and nothing is lost", {timeout: 60000 + rounds * 15000, skip: rounds ? false : "GLIMBROOK_TAB_ROUNDS not set"}, async () => {
  const context = await shared.browser.newContext(phone);
  try {
    const tabs = [await openTab(context)];
    await waitForGame(tabs[0].page);
    await waitForLog(tabs[0].log, /^Continue at Welcome-1$/);
    tabs.push(await openTab(context));
    await waitForCover(tabs[1].page);
    let look = await pageLook(tabs[0].page);
    const times = [];
    let lost = 0;
    for (let i = 0; i < rounds; ++i) {
      const [from, to] = [tabs[i % 2], tabs[(i + 1) % 2]];
      look = await flipDark(from.page);
      times.push(await playHere(to));
      await waitForCover(from.page);
      if (await pageLook(to.page) !== look) ++lost;
    }
    times.sort((x, y) => x - y);
    const figures = {rounds, lost, handoverMedianMs: times[Math.floor(times.length / 2)], handoverMaxMs: times[times.length - 1]};
    console.log("tab handovers: " + JSON.stringify(figures));
    assert.equal(lost, 0, `settings lost in ${lost} of ${rounds} handovers`);
  } finally {
    await context.close();
  }
});
