// Flicks in the browser, by finger and by mouse: a quick drag lifted a frame
// or two after its last move (as fingers and mice lift) slides the car to
// the end of its free run, and a slow drag settles on the nearest cells,
// also when the page's main thread is busy between the last move and the
// lift (the events then reach the game late, with their own times).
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

  // A quick flick as the device reports it: each event stamped with the time
  // it happened (the DevTools protocol's `timestamp`, the lift stamped "now"),
  // a move a display frame after the last, the lift `holdFrames` frames
  // after the last move; all are sent at once, so they reach the page
  // together, as after a stalled frame. With `stallMs` the page's main thread
  // is then held busy before the lift is sent, so the lift (and the moves,
  // when the stall begins before they are handled) reaches the game that
  // much later than it happened. A game that timed events by the
  // frame reading them would see the finger stand still and let the car
  // settle.
  const cdp = await context.newCDPSession(page);
  async function quickDrag(kind, from, to, {steps, holdFrames, stallMs = 0}) {
    const lastMoveMs = steps * frameMs, liftMs = lastMoveMs + holdFrames * frameMs;
    const base = Date.now() - liftMs;
    const stamp = (ms) => (base + ms) / 1000;
    const at = (i) => ({x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps});
    const event = (type, p, ms) => kind === "touch"
      ? ["Input.dispatchTouchEvent", {type: `touch${type}`, touchPoints: p ? [{x: p.x, y: p.y, id: 1, radiusX: 8, radiusY: 8, force: 1}] : [], timestamp: stamp(ms)}]
      : ["Input.dispatchMouseEvent", {type: {Start: "mousePressed", Move: "mouseMoved", End: "mouseReleased"}[type], x: p.x, y: p.y,
          button: "left", buttons: type === "End" ? 0 : 1, clickCount: 1, pointerType: "mouse", timestamp: stamp(ms)}];
    const sent = [];
    const send = ([method, params]) => sent.push(cdp.send(method, params));
    if (kind === "mouse") send(["Input.dispatchMouseEvent", {type: "mouseMoved", x: from.x, y: from.y, button: "none", buttons: 0, pointerType: "mouse", timestamp: stamp(-frameMs)}]);
    send(event("Start", from, 0));
    for (let i = 1; i <= steps; ++i) send(event("Move", at(i), i * frameMs));
    if (stallMs > 0) send(["Runtime.evaluate", {expression: `{ const t = performance.now(); while (performance.now() - t < ${stallMs}) {} }`}]);
    send(event("End", kind === "touch" ? null : to, liftMs));
    await Promise.all(sent);
  }

  // One gesture on a car: along its axis (sign +1 right or down, -1 left or
  // up) by `cells` of `cellPx`, then the car's move in cells and the release.
  // A slow drag is sent as it goes, a move a frame apart (at least: a busy
  // machine spaces them more), timed by the browser as they come; with
  // `stallMs` the page's main thread is held busy from its last move, over
  // the lift.
  let cellPx = null;
  async function gesture(kind, n, horizontal, sign, cells, {steps, holdFrames, stallMs = 0, quick = false}) {
    const before = await carRect(page, n);
    const from = centre(before);
    const by = sign * cells * (cellPx ?? Math.min(before.width, before.height));
    const to = horizontal ? {x: from.x + by, y: from.y} : {x: from.x, y: from.y + by};
    const mark = log.length;
    if (quick) {
      await quickDrag(kind, from, to, {steps, holdFrames, stallMs});
    } else {
      const beforeLift = stallMs > 0 ? () => page.evaluate((ms) => {
        setTimeout(() => { const t = performance.now(); while (performance.now() - t < ms) { /* busy */ } }, 0);
      }, stallMs) : undefined;
      await (kind === "touch" ? touchDrag : mouseDrag)(page, from, to, {steps, stepMs: frameMs, holdMs: holdFrames * frameMs, beforeLift});
    }
    await page.waitForTimeout(500);
    const after = await carRect(page, n);
    const movedPx = horizontal ? after.x - before.x : after.y - before.y;
    return {movedPx, ...lastRelease(log, mark)};
  }
  const slow = {steps: 40, holdFrames: 1};
  const quick = (holdFrames) => ({steps: 4, holdFrames, quick: true});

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
  // Each gesture goes the other way from the last, where the car came from,
  // so there is always a free run. A stall of 250 ms is longer than the
  // 0.1 s the release speed looks back over.
  const flicks = [
    {holdFrames: 0}, {holdFrames: 1}, {holdFrames: 2},
    {holdFrames: 1, stallMs: 250}, {holdFrames: 2, stallMs: 250},
  ];
  const drags = [{}, {stallMs: 250}];
  const report = [];
  for (const kind of ["touch", "mouse"]) {
    for (const {holdFrames, stallMs} of flicks) {
      sign = -sign;
      const g = await gesture(kind, car.n, car.horizontal, sign, 1.5, {...quick(holdFrames), stallMs});
      const what = `${kind}, lifted ${holdFrames} frames late${stallMs ? ` in a ${stallMs} ms stall` : ""}`;
      report.push({kind, holdFrames, stallMs, ...g});
      assert.ok(g.speed >= 10, `${what}: the speed ${g.speed} is a flick's: ${JSON.stringify(g)}`);
      assert.ok(g.run >= 1, `${what}: a flick slides its free run: ${JSON.stringify(g)}`);
      assert.ok(Math.abs(Math.abs(g.movedPx) - g.run * cellPx) < 3, `${what}: moved ${g.movedPx} px, the run is ${g.run} cells of ${cellPx} px`);
      assert.equal(Math.sign(g.movedPx), sign, `${what}: the flick's way`);
    }
    // A slow drag by the same input settles one cell on, a stall before its
    // lift or not.
    for (const {stallMs} of drags) {
      sign = -sign;
      const g = await gesture(kind, car.n, car.horizontal, sign, 1, {...slow, stallMs});
      report.push({kind, slow: true, stallMs, ...g});
      assert.ok(g.speed < 10, `${kind}: a slow drag logs a slow speed: ${JSON.stringify(g)}`);
      assert.ok(Math.abs(Math.abs(g.movedPx) - cellPx) < 3, `${kind}: the slow drag moved ${g.movedPx} px, one cell is ${cellPx}`);
    }
  }
  console.log(`flicks (a frame every ${frameGap.toFixed(1)} ms): ` + JSON.stringify(report));
  await shot(page, "after-flicks.png");
  assert.equal(log.filter((l) => /pageerror|Aborted/.test(l)).length, 0);
  await context.close();
});
