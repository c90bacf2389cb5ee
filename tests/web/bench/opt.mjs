// What the web build's optimisation level costs in play: the game's own time
// a frame (window.glimbrook.frameMs) while a car is dragged back and forth,
// and the time to open a hard board by its share code (the page's hash
// change: the board is solved, then laid out), for each web build folder
// given (an -Oz one and an -O2 one, say). A measurement, not a test.
//   usage: node tests/web/bench/opt.mjs DIR...   (each a build-web/ folder)
import { serve, launch, phone, waitForGame, waitForNode, nodeRect, mouseDrag } from "../helpers.mjs";
import path from "node:path";

// Share codes of the hardest groups' first levels (glimbrook-levels code GROUP 1).
const boards = ["1E6VcpEWvdFyU1byX", "112DpWHZcfSHfdhRVJvCNJTAI", "16RyshEB0nmDloomj", "1K309YJippboWKksQvhbuwc"];
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const p95 = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length * 0.95)];

const browser = await launch();
for (const dir of process.argv.slice(2)) {
  const server = await serve(path.resolve(dir));
  const context = await browser.newContext({...phone, serviceWorkers: "block"});
  const page = await context.newPage();
  await page.goto(server.url + "#p=" + boards[0]);
  await waitForGame(page);
  await waitForNode(page, "PlayPage/home btn", 20000);
  await page.waitForTimeout(1500);

  // Opening each board by its code, five times over: the hash change's handler time.
  const opens = [];
  for (let i = 1; i <= 20; ++i) {
    opens.push(await page.evaluate((c) => new Promise((ok) => {
      const t = performance.now();
      window.addEventListener("hashchange", () => ok(performance.now() - t), {once: true});
      location.hash = "#p=" + c;
    }), boards[i % boards.length]));
    await page.waitForTimeout(300);
  }

  // Drags of a car over the board: every frame's game time while it moves.
  await page.evaluate((c) => { location.hash = "#p=" + c; }, boards[1]);
  await page.waitForTimeout(1500);
  const frames = [];
  for (let n = 1; n <= 12 && frames.length < 200; ++n) {
    const r = await nodeRect(page, `Board/moveZone/car ${n}`);
    if (!r) continue;
    const c = {x: r.x + r.width / 2, y: r.y + r.height / 2};
    const along = r.width > r.height ? {x: c.x + r.height, y: c.y} : {x: c.x, y: c.y + r.width};
    for (const [from, to] of [[c, along], [along, c]]) {
      const before = await page.evaluate(() => window.glimbrook.frames);
      await mouseDrag(page, from, to, {steps: 20, stepMs: 16});
      const ms = await page.evaluate((b) => window.glimbrook.frameMs.slice(-Math.min(240, window.glimbrook.frames - b)), before);
      frames.push(...ms);
    }
  }
  console.log(`${dir}: open by code (solve + lay out) median ${median(opens).toFixed(1)} ms, p95 ${p95(opens).toFixed(1)} ms over ${opens.length}; ` +
    `drag frames median ${median(frames).toFixed(2)} ms, p95 ${p95(frames).toFixed(2)} ms over ${frames.length}`);
  await context.close();
  await server.close();
}
await browser.close();
