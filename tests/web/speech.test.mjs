// A level played by a player who cannot see the board: the page keeps an
// off-screen live region that the game writes its words into; the test
// reads only those words (the level's size and exit, each car Tab chooses,
// each step), works the solution out from them, plays it by keys and reads
// the result. The system's request for less motion reaches the game too,
// and a change of it while the game runs.
import { test } from "node:test";
import assert from "node:assert/strict";
import { sharedBrowser, phone, recordLog, waitForLog, waitForNode, tapNode, shot } from "./helpers.mjs";

const shared = sharedBrowser();

const COLOURS = "Red|Orange|Light blue|Green|Yellow|Blue|Purple|White";
const CAR = new RegExp(`(${COLOURS}) (car|truck), (row|column) (\\d+), (?:rows|columns) (\\d+) to \\d+, (?:cannot move|can move [a-z0-9 ]+?)(?= The|$)`);
const LEVEL = /A (\d+) by (\d+) board, the exit on the (left|right|top|bottom) of (?:row|column) (\d+), (\d+) cars/;

// What the live region said since the last call; until() waits for words
// matching a pattern and drops everything said up to them.
function listener(page) {
  let seen = 0;
  let pending = "";
  const hear = async ({wait = 250} = {}) => {
    await page.waitForTimeout(wait);
    const all = await page.evaluate(() => window.glimbrook.spoken.slice());
    const region = await page.evaluate(() => document.getElementById("speech").textContent);
    const fresh = all.slice(seen);
    seen = all.length;
    pending += fresh.map((l) => l + "\n").join("");
    return {fresh, region};
  };
  hear.until = async (pattern, timeout = 10000) => {
    for (const end = Date.now() + timeout; ;) {
      const m = pattern.exec(pending);
      if (m) {
        m.before = pending.slice(0, m.index);
        pending = pending.slice(m.index + m[0].length);
        return m;
      }
      if (Date.now() > end) throw new Error(`not said within ${timeout} ms: ${pattern}; last words:\n${pending.slice(-400)}`);
      await hear({wait: 100});
    }
  };
  hear.take = () => {
    const out = pending;
    pending = "";
    return out;
  };
  return hear;
}

// Presses a key and returns the words it brought (waiting for the first of
// them, as a slow frame may come late).
async function press(page, hear, key) {
  const before = await page.evaluate(() => window.glimbrook.spoken.length);
  await page.keyboard.press(key);
  await page.waitForFunction((n) => window.glimbrook.spoken.length > n, before, {timeout: 5000}).catch(() => {});
  return (await hear({wait: 150})).fresh.join(" ");
}

// A car from its words: "Blue truck, column 3, rows 2 to 4, ...", cells from 0.
function parseCar(words) {
  const m = CAR.exec(words);
  if (!m) return null;
  const vertical = m[3] === "column";
  return {name: `${m[1]} ${m[2]}`, red: m[1] === "Red", length: m[2] === "truck" ? 3 : 2, vertical, line: +m[4] - 1, at: +m[5] - 1};
}
const sameCar = (a, b) => a && b && a.name === b.name && a.vertical === b.vertical && a.line === b.line;

// Breadth-first over slides of any length, to a board whose red car has a
// free way to the exit: the list of {car, by} (by in cells, + right or down).
function solve(level, cars) {
  const key = (s) => s.join(",");
  const occupied = (s, skip) => {
    const grid = new Set();
    cars.forEach((c, i) => {
      if (i === skip) return;
      for (let k = 0; k < c.length; ++k) grid.add(c.vertical ? `${c.line},${s[i] + k}` : `${s[i] + k},${c.line}`);
    });
    return grid;
  };
  const free = (grid, x, y) => x >= 0 && y >= 0 && x < level.width && y < level.height && !grid.has(`${x},${y}`);
  const red = cars.findIndex((c) => c.red);
  const out = (s) => {
    const c = cars[red], grid = occupied(s, red);
    const step = level.side === "right" || level.side === "bottom" ? 1 : -1;
    let p = step > 0 ? s[red] + c.length : s[red] - 1;
    for (; p >= 0 && p < (c.vertical ? level.height : level.width); p += step)
      if (!free(grid, c.vertical ? c.line : p, c.vertical ? p : c.line)) return false;
    return true;
  };
  const start = cars.map((c) => c.at);
  const from = new Map([[key(start), null]]);
  const queue = [start];
  while (queue.length) {
    const s = queue.shift();
    if (out(s)) {
      const plan = [];
      for (let k = key(s); from.get(k); k = from.get(k).prev) plan.unshift(from.get(k).move);
      return plan;
    }
    cars.forEach((c, i) => {
      const grid = occupied(s, i);
      for (const dir of [-1, 1]) {
        for (let by = dir; ; by += dir) {
          const p = dir > 0 ? s[i] + c.length - 1 + by : s[i] + by;
          if (!free(grid, c.vertical ? c.line : p, c.vertical ? p : c.line)) break;
          const next = s.slice();
          next[i] += by;
          if (!from.has(key(next))) {
            from.set(key(next), {prev: key(s), move: {car: i, by}});
            queue.push(next);
          }
        }
      }
    });
  }
  return null;
}

test("a level solved by keys from the screen reader's words alone", {timeout: 180000}, async () => {
  const context = await shared.browser.newContext(phone);
  const page = await context.newPage();
  const log = recordLog(page);
  await page.goto(shared.server.url);
  await waitForNode(page, "HomePage/play btn", 20000);
  await waitForLog(log, /^Continue at Welcome-1$/);
  const hear = listener(page);
  assert.equal(await page.evaluate(() => {
    const r = document.getElementById("speech");
    return r.getAttribute("aria-live") + " " + r.getAttribute("role");
  }), "polite status");
  assert.match((await hear()).fresh.join("\n"), /^Home$/m, "the page that opened is named");
  // The focused button is named as the keys move.
  assert.match(await press(page, hear, "Tab"), /^Settings, button$/);
  assert.match(await press(page, hear, "Tab"), /^Play, button$/);
  // The first level's walk-through, by its words: each step names a car, a
  // way and a count; Tab chooses that car and its arrow moves it.
  await page.keyboard.press("Enter");
  await hear.until(/^Level Welcome 1\. A \d+ by \d+ board/m);
  const ARROW = {up: "ArrowUp", down: "ArrowDown", left: "ArrowLeft", right: "ArrowRight"};
  for (let step = 0; ; ++step) {
    assert.ok(step < 12, "the walk-through ends");
    const m = await hear.until(/Hint: move the ([a-z ]+ (?:car|truck)) (up|down|left|right) (\d+)\.|The red car's way out is free/);
    if (!m[1]) break;
    // The keys move on to the walk-through's next car by themselves (its
    // words come just before the hint's); with none chosen yet, Tab chooses it.
    await hear({wait: 300});
    const lastCar = (text) => text.split("\n").map(parseCar).filter(Boolean).pop();
    let chosen = lastCar(m.before + hear.take());
    let words = "(already chosen)";
    if (!chosen || chosen.name.toLowerCase() !== m[1]) chosen = parseCar(words = await press(page, hear, "Tab"));
    assert.equal(chosen && chosen.name.toLowerCase(), m[1], "the car the walk-through names is chosen: " + words);
    for (let k = 0; k < +m[3]; ++k) await press(page, hear, ARROW[m[2]]);
  }
  await page.keyboard.press("Enter");
  await waitForNode(page, "FinishPage/next btn", 10000);
  await hear.until(/Solved in \d+ moves?, [123] stars?\. The best is \d+\./);
  // Tab to the Next button by its name, then Enter.
  let said = "";
  for (let i = 0; i < 8 && !/^Next, button$/.test(said); ++i) said = await press(page, hear, "Tab");
  assert.equal(said, "Next, button");
  await page.keyboard.press("Enter");
  const lm = await hear.until(LEVEL);
  const level = {width: +lm[1], height: +lm[2], side: lm[3], line: +lm[4] - 1, cars: +lm[5]};

  // Every car once round with Tab.
  const cars = [];
  for (let i = 0; i < level.cars; ++i) {
    const car = parseCar(await press(page, hear, "Tab"));
    assert.ok(car, "a car in words");
    cars.push(car);
  }
  assert.equal(new Set(cars.map((c) => `${c.name} ${c.line} ${c.at}`)).size, level.cars, "Tab went round every car once");
  const plan = solve(level, cars);
  assert.ok(plan, "a way out found from the words");

  // Each move: Tab until the car is chosen, then its arrow, a cell at a time.
  assert.ok(plan.length > 0, "the red car's way is not free from the start");
  let words = "";
  hear.take();
  for (const {car: i, by} of plan) {
    const want = cars[i];
    let chosen = null;
    for (let t = 0; t <= level.cars && !(sameCar(chosen, want) && chosen.at === want.at); ++t) chosen = parseCar(await press(page, hear, "Tab"));
    assert.ok(sameCar(chosen, want) && chosen.at === want.at, `chose ${want.name}`);
    const key = want.vertical ? (by > 0 ? "ArrowDown" : "ArrowUp") : (by > 0 ? "ArrowRight" : "ArrowLeft");
    for (let k = 0; k < Math.abs(by); ++k) {
      words = await press(page, hear, key);
      const now = parseCar(words);
      assert.ok(sameCar(now, want) && now.at === want.at + Math.sign(by) * (k + 1), "the step in words: " + words);
    }
    want.at += by;
  }
  assert.match(words, /The red car's way out is free/, "the last step opens the way out");
  await page.keyboard.press("Enter");
  await hear.until(/Solved in \d+ moves?, [123] stars?\. The best is \d+\./, 15000);
  const {region} = await hear({wait: 500});
  const spokenNow = await page.evaluate(() => window.glimbrook.spoken.slice(-1)[0]);
  assert.equal(region, spokenNow, "the live region holds the last words");
  await shot(page, "speech-solved.png");
  const spoken = await page.evaluate(() => window.glimbrook.spoken.slice());
  console.log(`heard ${spoken.length} lines, the last:\n  ${spoken.slice(-6).join("\n  ")}`);
  assert.equal(log.filter((l) => /pageerror|Aborted|security policy/.test(l)).length, 0);
  await context.close();
});

test("the browser's request for less motion reaches the game", {timeout: 60000}, async () => {
  for (const reduced of [false, true]) {
    const context = await shared.browser.newContext({...phone, reducedMotion: reduced ? "reduce" : "no-preference"});
    const page = await context.newPage();
    const log = recordLog(page);
    await page.goto(shared.server.url);
    await waitForNode(page, "HomePage/setting btn", 20000);
    await waitForLog(log, /^Continue at Welcome-1$/);
    // The settings' switch shows what the game follows.
    await tapNode(page, "HomePage/setting btn");
    await waitForNode(page, "SettingPage/bg/reduced motion", 5000);
    await page.waitForTimeout(400);
    const on = await page.evaluate(() => window.glimbrook.nodeRect("SettingPage/bg/reduced motion/toggle_on") !== null);
    assert.equal(on, reduced);
    await context.close();
  }
});

// A change of the browser's setting while the game runs is followed, until
// the player sets the switch: then the player's choice holds.
test("the game follows the browser's motion setting live until the player chooses", {timeout: 60000}, async () => {
  const context = await shared.browser.newContext({...phone, reducedMotion: "no-preference"});
  const page = await context.newPage();
  const log = recordLog(page);
  await page.goto(shared.server.url);
  await waitForNode(page, "HomePage/setting btn", 20000);
  await waitForLog(log, /^Continue at Welcome-1$/);
  const switchOn = async () => {
    await tapNode(page, "HomePage/setting btn");
    await waitForNode(page, "SettingPage/bg/reduced motion", 5000);
    await page.waitForTimeout(400);
    return page.evaluate(() => window.glimbrook.nodeRect("SettingPage/bg/reduced motion/toggle_on") !== null);
  };
  const close = async () => {
    await tapNode(page, "SettingPage/bg/close btn");
    await page.waitForTimeout(600);
  };
  assert.equal(await switchOn(), false, "no request: full motion");
  await close();
  await page.emulateMedia({reducedMotion: "reduce"});
  assert.equal(await switchOn(), true, "the request made while the game runs is followed");
  // The player turns it off: the browser's setting no longer decides.
  await tapNode(page, "SettingPage/bg/reduced motion");
  await page.waitForTimeout(300);
  await close();
  await page.emulateMedia({reducedMotion: "no-preference"});
  await page.emulateMedia({reducedMotion: "reduce"});
  assert.equal(await switchOn(), false, "the player's choice holds");
  assert.equal(log.filter((l) => /pageerror|Aborted|security policy/.test(l)).length, 0);
  await context.close();
});
