// The page's security policy in Chromium: the game loads, plays and shows
// its covers with no violation, and the policy is really enforced (an
// inline script is refused and recorded).
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { sharedBrowser, webRoot, phone, recordLog, waitForGame, waitForNode, tapNode } from "./helpers.mjs";
import { recordViolations, readViolations, checkPolicyInFile } from "./csp.mjs";

const shared = sharedBrowser();

test("the built page has the policy and nothing inline", async () => {
  checkPolicyInFile(await readFile(path.join(webRoot, "index.html"), "utf8"));
});

test("the game loads and plays with no security policy violation, and the policy holds", {timeout: 120000}, async () => {
  const context = await shared.browser.newContext(phone);
  await context.addInitScript(recordViolations);
  const page = await context.newPage();
  const log = recordLog(page);
  await page.goto(shared.server.url);
  await waitForGame(page);
  // Play: the settings popup, the first level, a second tab's cover.
  await tapNode(page, "HomePage/setting btn");
  await waitForNode(page, "SettingPage/bg/close btn");
  await page.waitForTimeout(500);
  await tapNode(page, "SettingPage/bg/close btn");
  await tapNode(page, "HomePage/play btn");
  await waitForNode(page, "Board/moveZone/hintMask", 20000);
  await page.waitForTimeout(1000);
  const other = await context.newPage();
  const otherLog = recordLog(other);
  await other.goto(shared.server.url);
  await other.waitForSelector("#elsewhere", {state: "visible"});
  await page.waitForTimeout(500);
  for (const [p, l] of [[page, log], [other, otherLog]]) {
    assert.deepEqual(await p.evaluate(readViolations), [], "no violation");
    assert.deepEqual(l.filter((line) => /security policy|Content Security Policy|Refused to/i.test(line)), []);
  }

  // The recorder hears what the policy refuses: an inline script does not run.
  const ran = await page.evaluate(() => new Promise((done) => {
    window.__inlineRan = false;
    const s = document.createElement("script");
    s.textContent = "window.__inlineRan = true";
    document.body.appendChild(s);
    setTimeout(() => done(window.__inlineRan), 300);
  }));
  assert.equal(ran, false, "an inline script is refused");
  const seen = await page.evaluate(readViolations);
  assert.ok(seen.some((v) => /^script-src/.test(v)), `recorded: ${JSON.stringify(seen)}`);
  assert.ok(log.some((l) => /^\[error\] page: the security policy refused/.test(l)), "the page names it in the console");
  await context.close();
});
