// The daily puzzle in the browser: home's Daily entry opens the daily page
// on the day ?date= sets, its Play starts that day's puzzle, played here by
// the solver's moves as touch drags; Next comes back to the daily page,
// whose calendar shows the day's three stars.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { sharedBrowser, phone, recordLog, waitForLog, waitForNode, nodeRect, tapNode, touchDrag, shot } from "./helpers.mjs";

const shared = sharedBrowser();
const here = path.dirname(fileURLToPath(import.meta.url));
const tool = (name, ...args) =>
  execFileSync(path.resolve(here, process.env.GLIMBROOK_NATIVE_BUILD || "../../build", name), args, {encoding: "utf8"}).trim();

// A Monday, the week's gentlest; 1 January 2027 is a Friday, so the 4th is
// the calendar's eighth cell.
const date = "2027-01-04";
const cell = "DailyPage/calendar/day7";

test("the daily page opens from home and today's puzzle, solved, puts its stars on the calendar", {timeout: 120000}, async () => {
  const code = tool("glimbrook-levels", "daily", date).replace(/.* code=(\S+) .*/, "$1");
  // "moves=N states=M ms=T 3+2 1-1 ...": each move a car and its signed cells, + right or down.
  const moves = tool("glimbrook-solve", "--moves", code).split(/\s+/).filter((w) => /^\d+[+-]\d+$/.test(w))
    .map((w) => { const [, car, by] = /^(\d+)([+-]\d+)$/.exec(w); return [Number(car), Number(by)]; });
  assert.ok(moves.length > 0, "the solver's line has its moves");

  const context = await shared.browser.newContext(phone);
  const page = await context.newPage();
  const log = recordLog(page);
  await page.goto(shared.server.url + "?no-ads&date=" + date);
  await waitForNode(page, "HomePage/daily btn", 30000);  // the first load
  await tapNode(page, "HomePage/daily btn");
  await waitForNode(page, "DailyPage/play btn");
  assert.equal(await nodeRect(page, cell + "/stars"), null, "the day is not solved yet");
  await shot(page, "daily-page.png");

  await tapNode(page, "DailyPage/play btn");
  await waitForLog(log, new RegExp(`Open daily puzzle ${date} ${code} \\(${moves.length} moves at best\\)`), 20000);
  await waitForNode(page, "Board/moveZone/car 1");
  await page.waitForTimeout(800);
  for (const [car, by] of moves) {
    const r = await nodeRect(page, `Board/moveZone/car ${car}`);
    assert.ok(r, `car ${car} is on the board`);
    const across = r.width > r.height;
    const long = Math.max(r.width, r.height);
    const step = long / Math.round(long / Math.min(r.width, r.height));
    const from = {x: r.x + r.width / 2, y: r.y + r.height / 2};
    const to = across ? {x: from.x + by * step, y: from.y} : {x: from.x, y: from.y + by * step};
    await touchDrag(page, from, to, {holdMs: 150});
    await page.waitForTimeout(400);
  }
  await waitForNode(page, "FinishPage/next btn", 15000);
  await tapNode(page, "FinishPage/next btn");
  await waitForNode(page, cell + "/stars");
  for (const s of ["s0", "s1", "s2"]) assert.ok(await nodeRect(page, `${cell}/stars/${s}`), `star ${s} on the 4th`);
  await shot(page, "daily-solved.png");
  assert.equal(log.filter((l) => l.startsWith("[pageerror]")).length, 0, log.join("\n"));
  await context.close();
});
