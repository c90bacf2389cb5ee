// The browser's storage failing under the game: a quota too small from the
// first visit, the quota reached mid-play, and the site's storage cleared
// while it plays. Each time the game plays on, says so once, and saves the
// whole progress when the browser takes writes again. The quota from the
// first visit is set through the DevTools protocol
// (Storage.overrideQuotaForOrigin), as a full disk or a tight browser budget
// would leave it; the quota reached mid-play is the page's storage made to
// end its writes as a full one does.
import { test } from "node:test";
import assert from "node:assert/strict";
import { sharedBrowser, phone, recordLog, waitForLog, waitForGame, waitForNode, tapNode, playTutorial, waitUntil } from "./helpers.mjs";

const shared = sharedBrowser();

async function newTab() {
  const context = await shared.browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const origin = new URL(shared.server.url).origin;
  const quota = (bytes) => cdp.send("Storage.overrideQuotaForOrigin", bytes === undefined ? {origin} : {origin, quotaSize: bytes});
  return {context, page, cdp, origin, quota, log: recordLog(page)};
}

// What the origin stores now (the offline copy's cache is most of it).
const usage = (page) => page.evaluate(async () => (await navigator.storage.estimate()).usage);

async function finishTutorial(page) {
  await tapNode(page, "HomePage/play btn");
  await waitForNode(page, "Board/moveZone/hintMask", 20000);
  await playTutorial(page);
  await waitForNode(page, "FinishPage/next btn", 10000);
}

// A fresh start of the page reads back what the browser holds.
async function continuesAt(tab, where) {
  tab.log.length = 0;
  await tab.page.reload();
  await waitForGame(tab.page);
  await waitForLog(tab.log, /^Continue at /);
  assert.ok(tab.log.includes(`Continue at ${where}`), tab.log.filter((l) => /Continue|saves/.test(l)).join("\n"));
}

const busy = (page) => page.evaluate(() => Module.gbSaves.busy);

test("the quota reached mid-play: the game says so once, is not left busy, and saves everything once space is back", {timeout: 120000}, async () => {
  // This Chromium keeps an origin's quota once the origin is open, whatever
  // the DevTools override says: the full quota is the page's own storage
  // ending its writes as a full one does (tests/web/inject/quota-full.js).
  shared.server.inject.push("quota-full");
  const tab = await newTab();
  const full = (on) => tab.page.evaluate((v) => { window.gbTestQuota.full = v; }, on);
  try {
    await tab.page.goto(shared.server.url);
    await waitForGame(tab.page);
    await waitForLog(tab.log, /^Continue at Welcome-1$/);
    await waitUntil(tab.page, () => !Module.gbSaves.busy && !Module.gbSaves.dirty);
    await full(true);
    await finishTutorial(tab.page);
    await waitForLog(tab.log, /writing to the browser's storage failed \(QuotaExceededError/);
    await waitForLog(tab.log, /notice: Progress cannot be saved in this browser right now$/);
    // Not stuck: the flush that failed ended, and the retries fail quietly.
    await tab.page.waitForTimeout(2500);
    assert.equal(await busy(tab.page), false, "no flush left hanging");
    assert.ok(await tab.page.evaluate(() => window.gbTestQuota.aborted) >= 2, "the retries met the full quota too");
    assert.equal(tab.log.filter((l) => /storage failed/.test(l)).length, 1, "said once");
    // Space comes back: a retry saves the win with no new write.
    await full(false);
    await waitForLog(tab.log, /takes writes again; everything kept meanwhile is saved/, 40000);
    await waitForLog(tab.log, /notice: Progress is saved again$/);
    await continuesAt(tab, "Welcome-2");
  } finally {
    shared.server.inject.splice(shared.server.inject.indexOf("quota-full"), 1);
    await tab.context.close();
  }
});

test("a quota too small from the first visit: the game plays, and the first save that fits keeps everything", {timeout: 120000}, async () => {
  const tab = await newTab();
  try {
    await tab.quota(1);
    await tab.page.goto(shared.server.url);
    await waitForGame(tab.page);
    await waitForLog(tab.log, /^Continue at Welcome-1$/);
    await finishTutorial(tab.page);
    await waitForLog(tab.log, /notice: Progress cannot be saved in this browser right now$/);
    assert.equal(await busy(tab.page), false);
    await tab.quota();
    await waitForLog(tab.log, /takes writes again/, 40000);
    await continuesAt(tab, "Welcome-2");
  } finally {
    await tab.context.close();
  }
});

test("site storage cleared mid-play: the database is made again and this tab's progress written back", {timeout: 120000}, async () => {
  const tab = await newTab();
  try {
    await tab.page.goto(shared.server.url);
    await waitForGame(tab.page);
    await finishTutorial(tab.page);
    await tab.page.waitForTimeout(500);
    await tab.cdp.send("Storage.clearDataForOrigin", {origin: tab.origin, storageTypes: "indexeddb"});
    await waitForLog(tab.log, /storage went away/);
    await waitUntil(tab.page, async () => (await indexedDB.databases()).some((d) => d.name === "/saves"));
    assert.equal(tab.log.filter((l) => /storage failed/.test(l)).length, 0, "no write failed");
    await continuesAt(tab, "Welcome-2");
  } finally {
    await tab.context.close();
  }
});
