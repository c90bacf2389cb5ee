import { serve, launch, phone, recordLog, waitForGame, tapNode, waitForNode } from "./helpers.mjs";
const server = await serve(); const browser = await launch();
for (const dpr of [1, 3]) {
  const context = await browser.newContext({...phone, deviceScaleFactor: dpr}); const page = await context.newPage();
  await page.goto(server.url); await waitForGame(page);
  await tapNode(page, "HomePage/play btn"); await waitForNode(page, "PlayPage/home btn"); await page.waitForTimeout(2000);
  const r = await page.evaluate(() => new Promise((ok) => { const f = []; const t = (x) => { f.push(x); if (f.length < 120) requestAnimationFrame(t); else ok(f); }; requestAnimationFrame(t); }));
  const gaps = r.slice(1).map((t, i) => t - r[i]).sort((a, b) => a - b);
  console.log("dpr", dpr, "median", gaps[60].toFixed(1), "p95", gaps[113].toFixed(1));
  // an empty page for the baseline
  await context.close();
}
const c2 = await browser.newContext(phone); const p2 = await c2.newPage(); await p2.goto("about:blank");
const r = await p2.evaluate(() => new Promise((ok) => { const f = []; const t = (x) => { f.push(x); if (f.length < 120) requestAnimationFrame(t); else ok(f); }; requestAnimationFrame(t); }));
const gaps = r.slice(1).map((t, i) => t - r[i]).sort((a, b) => a - b);
console.log("blank median", gaps[60].toFixed(1));
await browser.close(); await server.close();
