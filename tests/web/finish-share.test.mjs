// The finish page's Share in the browser: with navigator.share (stubbed
// here, as this Chromium has none on Linux) the result's line goes to the
// share sheet with the board's link on this page's address; without it the
// link is written to the clipboard and the notice line says so.
import { test } from "node:test";
import assert from "node:assert/strict";
import { sharedBrowser, phone, recordLog, waitForLog, waitForNode, nodeRect, tapNode, playTutorial, waitUntil, shot } from "./helpers.mjs";

const shared = sharedBrowser();

async function finishFirstLevel(prepare) {
  const context = await shared.browser.newContext(phone);
  if (prepare) await prepare(context);
  const page = await context.newPage();
  const log = recordLog(page);
  await page.goto(shared.server.url + "?no-ads");
  await waitForNode(page, "HomePage/play btn", 30000);
  await tapNode(page, "HomePage/play btn");
  await waitForNode(page, "Board/moveZone/hintMask", 10000);
  await playTutorial(page);
  await waitForNode(page, "FinishPage/share btn", 10000);
  return {context, page, log};
}

const linkPattern = (url) => new RegExp("^" + url.replace(/[.*+?^${}()|[\]\\]/g, "\\$&") + "#p=1[0-9A-Za-z]+$");

test("Share hands the line and the board's link to navigator.share where there is one", {timeout: 120000}, async () => {
  const {context, page, log} = await finishFirstLevel((c) => c.addInitScript(() => {
    window.sharedWith = [];
    navigator.share = (data) => { window.sharedWith.push(data); return Promise.resolve(); };
  }));
  await tapNode(page, "FinishPage/share btn");
  await waitUntil(page, () => window.sharedWith.length === 1);
  const [data] = await page.evaluate(() => window.sharedWith);
  const link = data.text.split(" ").pop();
  assert.match(link, linkPattern(shared.server.url));
  assert.match(data.text, /^Glimbrook — I freed the red car in \d+ moves? \(best \d+\)\. Can you\? /);
  await waitForLog(log, /\] share sheet: Glimbrook/);
  assert.equal(await nodeRect(page, "NoticeLine/line"), null, "the sheet needs no notice");
  // The link opens the same board: the page follows it.
  await page.evaluate((l) => { window.location.hash = l.split("#")[1]; }, link);
  await waitForLog(log, /^Open Welcome-1$/);
  await context.close();
});

test("without navigator.share the link goes to the clipboard with a notice", {timeout: 120000}, async () => {
  const {context, page, log} = await finishFirstLevel(async (c) => {
    await c.grantPermissions(["clipboard-read", "clipboard-write"], {origin: shared.server.url});
    await c.addInitScript(() => { delete Navigator.prototype.share; delete navigator.share; });
  });
  assert.equal(await page.evaluate(() => typeof navigator.share), "undefined");
  await tapNode(page, "FinishPage/share btn");
  await waitForLog(log, /\] share copied: Glimbrook/);
  await waitForNode(page, "NoticeLine/line", 5000);
  await shot(page, "finish-share-copied.png");
  await waitUntil(page, async () => /#p=/.test(await navigator.clipboard.readText()));
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  assert.match(copied, linkPattern(shared.server.url));
  assert.equal(log.filter((l) => l.startsWith("[pageerror]")).length, 0, log.join("\n"));
  await context.close();
});
