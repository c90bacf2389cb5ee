// What a page where nothing moves costs, in headless Chromium at a phone's
// shape: new pictures drawn per second (window.glimbrook.drawn), game frames
// run, and the main thread's busy time per second (DevTools' TaskDuration),
// on the still home page, on a still play page (the second level, no
// tutorial, measured before its idle tip at 3 s), on the same page once the
// idle tip shows (its arrow moves, so that page draws), and while a car is
// dragged (every frame must draw there). Each
// as the game runs now and with ?draw-every-frame (every frame drawn, as
// before) to compare.
//   usage: node tests/web/bench/still.mjs   (scripts/web --bench runs it)
import { serve, launch, phone, waitForGame, waitForNode, tapNode, playTutorial, touchDrag } from "../helpers.mjs";

const seconds = 3;
const server = await serve();
const browser = await launch();

async function measure(page, cdp, during) {
  const metric = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const a = await metric();
  const g0 = await page.evaluate(() => ({drawn: window.glimbrook.drawn, frames: window.glimbrook.frames}));
  const t0 = Date.now();
  await during();
  const elapsed = (Date.now() - t0) / 1000;
  const b = await metric();
  const g1 = await page.evaluate(() => ({drawn: window.glimbrook.drawn, frames: window.glimbrook.frames}));
  return {
    drawnPerS: +((g1.drawn - g0.drawn) / elapsed).toFixed(1),
    framesPerS: +((g1.frames - g0.frames) / elapsed).toFixed(1),
    cpuMsPerS: +((b.TaskDuration - a.TaskDuration) * 1000 / elapsed).toFixed(1),
  };
}

const still = (s = seconds) => () => new Promise((ok) => setTimeout(ok, s * 1000));

for (const query of ["", "?draw-every-frame"]) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Performance.enable");
  await page.goto(server.url + query);
  await waitForGame(page);
  await waitForNode(page, "HomePage/play btn");
  await page.waitForTimeout(1500);  // the page settles
  const home = await measure(page, cdp, still());

  await tapNode(page, "HomePage/play btn");
  await waitForNode(page, "Board/moveZone/hintMask", 10000);
  await playTutorial(page);
  await tapNode(page, "FinishPage/next btn");
  await waitForNode(page, "PlayPage/home btn", 10000);
  // The page settles within half a second; the idle tip comes 3 s after the
  // level opened, so the still window ends before it.
  await page.waitForTimeout(700);
  const play = await measure(page, cdp, still(1.8));
  await waitForNode(page, "Board/moveZone/hintMask", 10000);
  await page.waitForTimeout(500);
  const tip = await measure(page, cdp, still());

  // A car dragged back and forth for the same time, one move per display
  // frame: the first car that moves when dragged a cell along its length.
  let drag = null;
  for (let n = 1; n <= 12 && !drag; ++n) {
    const car = await page.evaluate((k) => window.glimbrook.nodeRect(`Board/moveZone/car ${k}`), n);
    if (!car) continue;
    const from = {x: car.x + car.width / 2, y: car.y + car.height / 2};
    const cell = Math.min(car.width, car.height);
    const horizontal = car.width > car.height;
    const ends = [1, -1].map((k) => ({x: from.x + (horizontal ? k * cell : 0), y: from.y + (horizontal ? 0 : k * cell)}));
    const before = await page.evaluate(() => window.glimbrook.drawn);
    await touchDrag(page, from, ends[0], {steps: 10});
    await touchDrag(page, ends[0], from, {steps: 10});
    await page.waitForTimeout(300);
    if ((await page.evaluate(() => window.glimbrook.drawn)) - before < 6) continue;
    drag = await measure(page, cdp, async () => {
      const until = Date.now() + seconds * 1000;
      while (Date.now() < until) {
        await touchDrag(page, from, ends[0], {steps: 20});
        await touchDrag(page, ends[0], from, {steps: 20});
      }
    });
    drag.car = n;
  }
  console.log(`${query || "(as shipped)"}: ${JSON.stringify({stillHome: home, stillPlay: play, idleTip: tip, dragging: drag})}`);
  await context.close();
}
await browser.close();
await server.close();
