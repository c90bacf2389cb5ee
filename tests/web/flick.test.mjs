// Flicks in the browser, by finger and by mouse: a quick drag lifted a frame
// or two after its last move (as fingers and mice lift) slides the car to
// the end of its free run, and a slow drag settles on the nearest cells.
// The game's log tells the speed it saw at each lift and, for a flick, the
// free run it slid; the car's place on the page shows where it went.
import { test } from "node:test";
import assert from "node:assert/strict";
import { sharedBrowser, phone, recordLog, waitForNode, nodeRect, tapNode, touchDrag, mouseDrag, playTutorial, shot } from "./helpers.mjs";

const shared = sharedBrowser();
const frameMs = 1000 / 60;

const centre = (r) => ({x: r.x + r.width / 2, y: r.y + r.height / 2});

// What the game logged for the last release since line `from`: its speed
// and, for a flick, the free run in cells.
function lastRelease(log, from) {
  let speed = null, run = null;
  for (const line of log.slice(from)) {
    const s = /slide speed is ([-\d.e+]+)/.exec(line);
    if (s) { speed = Number(s[1]); run = null; }
    const g = /the gap between margin is (\d+)/.exec(line);
    if (g) run = Number(g[1]);
  }
  return {speed, run};
}

async function carRect(page, n) { return nodeRect(page, `Board/moveZone/car ${n}`); }

test("a quick flick lifted a frame or two late slides to the end of the run, a slow drag moves to the nearest cells, by touch and by mouse", {timeout: 240000}, async () => {
  const context = await shared.browser.newContext(phone);
  const page = await context.newPage();
  const log = recordLog(page);
  await page.goto(shared.server.url);
  await waitForNode(page, "HomePage/play btn", 20000);
  await tapNode(page, "HomePage/play btn");
  await waitForNode(page, "Board/moveZone/hintMask", 5000);
  // The tutorial first: the next level is a free board.
  await playTutorial(page);
  await tapNode(page, "FinishPage/next btn");
  await waitForNode(page, "PlayPage/home btn", 10000);
  await page.waitForTimeout(1500);
  // The game times the release speed by the pointer events' own times, so
  // the page's frame rate does not matter: it is only reported.
  const gaps = await page.evaluate(async () => {
    const at = [];
    await new Promise((ok) => { const f = (x) => { at.push(x); if (at.length < 40) requestAnimationFrame(f); else ok(); }; requestAnimationFrame(f); });
    return at.slice(1).map((x, i) => x - at[i]).sort((a, b) => a - b);
  });
  const frameGap = gaps[Math.floor(gaps.length / 2)];

  // One gesture on a car: along its axis (sign +1 right or down, -1 left or
  // up) by `cells` of `cellPx`, then the car's move in cells and the release.
  let cellPx = null;
  async function gesture(kind, n, horizontal, sign, cells, {steps, holdFrames}) {
    const before = await carRect(page, n);
    const from = centre(before);
    const by = sign * cells * (cellPx ?? Math.min(before.width, before.height));
    const to = horizontal ? {x: from.x + by, y: from.y} : {x: from.x, y: from.y + by};
    const mark = log.length;
    const drag = kind === "touch" ? touchDrag : mouseDrag;
    // The longest gap between the browser's frames during the gesture: a
    // stall of the page's script (a busy machine) holds the events back,
    // and they reach the game bunched, at the time they are handled.
    await page.evaluate(() => {
      window.__gap = 0;
      let last = performance.now();
      const f = (now) => { window.__gap = Math.max(window.__gap, now - last); last = now; if (window.__gap >= 0) window.__frame = requestAnimationFrame(f); };
      window.__frame = requestAnimationFrame(f);
    });
    await drag(page, from, to, {steps, stepMs: frameMs, holdMs: holdFrames * frameMs});
    const stall = await page.evaluate(() => { cancelAnimationFrame(window.__frame); return window.__gap; });
    await page.waitForTimeout(500);
    const after = await carRect(page, n);
    const movedPx = horizontal ? after.x - before.x : after.y - before.y;
    return {movedPx, stall, ...lastRelease(log, mark)};
  }
  const slow = {steps: 40, holdFrames: 1};
  const quick = (holdFrames) => ({steps: 4, holdFrames});

  // A car that a slow drag moves by one cell: the cell's size on the page.
  const cars = [];
  for (let n = 2; n <= 20; ++n) {
    const r = await carRect(page, n);
    if (r) cars.push({n, horizontal: r.width > r.height});
  }
  assert.ok(cars.length > 0, "cars on the board");
  let car = null, sign = 0;
  for (const c of cars) {
    for (const s of [1, -1]) {
      const g = await gesture("touch", c.n, c.horizontal, s, 1, slow);
      if (Math.abs(g.movedPx) < 4) continue;
      assert.ok(g.speed !== null && g.speed < 10, `a slow drag logs a slow speed: ${JSON.stringify(g)}`);
      assert.equal(g.run, null, "a slow drag is no flick");
      cellPx = Math.abs(g.movedPx);
      car = c, sign = s;
      break;
    }
    if (car) break;
  }
  assert.ok(car, "a car that can move");
  const report = [];
  // Back and forth: each flick goes the other way, where the car came from,
  // so there is always a free run.
  for (const kind of ["touch", "mouse"]) {
    for (const holdFrames of [1, 2]) {
      sign = -sign;
      let g = await gesture(kind, car.n, car.horizontal, sign, 1.5, quick(holdFrames));
      // A flick the page stalled in (a frame gap over 60 ms) is tried again,
      // the car first brought back where it came from.
      for (let again = 0; g.stall > 60 && g.speed < 10 && again < 3; ++again) {
        report.push({kind, holdFrames, stalled: true, ...g});
        if (g.movedPx !== 0) await gesture(kind, car.n, car.horizontal, -sign, Math.abs(g.movedPx) / cellPx, slow);
        g = await gesture(kind, car.n, car.horizontal, sign, 1.5, quick(holdFrames));
      }
      report.push({kind, holdFrames, ...g});
      assert.ok(g.speed >= 10, `${kind}, lifted ${holdFrames} frames late: the speed ${g.speed} is a flick's`);
      assert.ok(g.run >= 1, `${kind}: a flick slides its free run: ${JSON.stringify(g)}`);
      assert.ok(Math.abs(Math.abs(g.movedPx) - g.run * cellPx) < 3, `${kind}: moved ${g.movedPx} px, the run is ${g.run} cells of ${cellPx} px`);
      assert.equal(Math.sign(g.movedPx), sign, `${kind}: the flick's way`);
    }
    // A slow drag by the same input settles one cell on.
    sign = -sign;
    const g = await gesture(kind, car.n, car.horizontal, sign, 1, slow);
    report.push({kind, slow: true, ...g});
    assert.ok(g.speed < 10, `${kind}: a slow drag logs a slow speed: ${JSON.stringify(g)}`);
    assert.ok(Math.abs(Math.abs(g.movedPx) - cellPx) < 3, `${kind}: the slow drag moved ${g.movedPx} px, one cell is ${cellPx}`);
  }
  console.log(`flicks (a frame every ${frameGap.toFixed(1)} ms): ` + JSON.stringify(report));
  await shot(page, "after-flicks.png");
  assert.equal(log.filter((l) => /pageerror|Aborted/.test(l)).length, 0);
  await context.close();
});
