// Links to a board: index.html#p=CODE opens a catalogue level's board as
// that level and any other as a shared puzzle, at load and when the
// fragment changes while the game runs; a bad code is refused with a notice
// on the home page. The codes come from the native level tool.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { sharedBrowser, phone, recordLog, waitForLog, waitForNode, nodeRect, shot } from "./helpers.mjs";

const shared = sharedBrowser();
const here = path.dirname(fileURLToPath(import.meta.url));
const levels = path.resolve(here, process.env.GLIMBROOK_NATIVE_BUILD || "../../build", "glimbrook-levels");
const tool = (...args) => execFileSync(levels, args, {encoding: "utf8"}).trim();

const levelCode = () => tool("code", "Exercise", "17");
const dailyCode = () => tool("daily", "2027-01-04").replace(/.* code=(\S+) .*/, "$1");
const badCode = "1zzzzz";

async function openAt(fragment) {
  const context = await shared.browser.newContext(phone);
  const page = await context.newPage();
  const log = recordLog(page);
  await page.goto(shared.server.url + "?no-ads#" + fragment);
  return {context, page, log};
}

const followLink = (page, fragment) => page.evaluate((f) => { window.location.hash = f; }, fragment);

test("#p=CODE opens a catalogue level as itself, then a shared puzzle, and a bad code goes home with a notice", {timeout: 120000}, async () => {
  const level = levelCode(), daily = dailyCode();
  const {context, page, log} = await openAt("p=" + level);
  await waitForLog(log, /^Open Exercise-17$/, 20000);
  await waitForNode(page, "PlayPage/home btn");
  assert.equal(await nodeRect(page, "HomePage/play btn"), null, "the home page is not up");

  await followLink(page, "p=" + daily);
  await waitForLog(log, new RegExp(`^Open shared puzzle ${daily} \\(\\d+ moves at best\\)$`));
  await waitForNode(page, "PlayPage/home btn");
  await shot(page, "share-shared-puzzle.png");

  await followLink(page, "p=" + badCode);
  await waitForLog(log, /#p=1zzzzz: share code: /);
  await waitForLog(log, /notice: This link.s puzzle code is not valid$/);
  await waitForNode(page, "HomePage/play btn");
  assert.ok(await nodeRect(page, "NoticeLine/line"), "the refusal shows on the notice line");
  assert.equal(log.filter((l) => l.startsWith("[pageerror]")).length, 0, log.join("\n"));
  await context.close();
});

test("a shared puzzle's link opens it at load; a bad one leaves the home page with the notice", {timeout: 120000}, async () => {
  const daily = dailyCode();
  for (const [fragment, want, node] of [
    ["p=" + daily, new RegExp(`^Open shared puzzle ${daily} `), "PlayPage/home btn"],
    ["p=" + badCode, /notice: This link.s puzzle code is not valid$/, "HomePage/play btn"],
  ]) {
    const {context, page, log} = await openAt(fragment);
    await waitForLog(log, want, 20000);
    await waitForNode(page, node);
    await context.close();
  }
});
