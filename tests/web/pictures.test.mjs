// The first load's rasterised pictures are kept in the browser's storage
// under the build's name: a second load reads them back and draws no SVG, a
// new build draws them afresh. And the loading screen: the game's own art,
// its bar following the real bytes.
import { test } from "node:test";
import assert from "node:assert/strict";
import { sharedBrowser, phone, recordLog, waitForLog, waitForGame, waitUntil, shot } from "./helpers.mjs";

const shared = sharedBrowser();
const counts = (page) => page.evaluate(() => window.glimbrook.pictures);
// What was drawn once the home page stood a moment (later frames may make a
// size the first did not).
async function settled(page) {
  await waitForGame(page);
  await page.waitForTimeout(1000);
  return counts(page);
}
const round = (ms) => Math.round(ms * 10) / 10;

test("a second load reads every picture back and rasterises none; another build rasterises afresh", {timeout: 120000}, async () => {
  // No service worker: the second build's page below comes from the route.
  const context = await shared.browser.newContext({...phone, serviceWorkers: "block"});
  const page = await context.newPage();
  const log = recordLog(page);
  await page.goto(shared.server.url);
  const first = await settled(page);
  assert.ok(first.rasterised > 0 && first.readBack === 0, `first load: ${JSON.stringify(first)}`);
  await waitUntil(page, () => window.glimbrook.picturesKept >= 1, null, 20000);

  await page.reload();
  const second = await settled(page);
  assert.equal(second.rasterised, 0, `second load rasterised: ${JSON.stringify(second)}`);
  assert.ok(second.readBack > 0, `second load: ${JSON.stringify(second)}`);
  await waitForLog(log, new RegExp(`pictures: ${second.readBack} read back in \\d+ ms`));
  console.log(`pictures: the first load rasterised ${first.rasterised} in ${round(first.rasterMs)} ms; ` +
    `the second read ${second.readBack} back in ${round(second.readMs)} ms and rasterised none`);

  // Another build (its page names another one): the kept pictures are not its own.
  await page.route(shared.server.url, async (route) => {
    const answer = await route.fetch();
    const body = (await answer.text()).replace(/(name="glimbrook-build" content=")[0-9a-f]+/, "$1ffffffffffffffff");
    await route.fulfill({response: answer, body});
  });
  await page.reload();
  const third = await settled(page);
  assert.ok(third.rasterised > 0 && third.readBack === 0, `another build: ${JSON.stringify(third)}`);
  await waitForLog(log, /pictures: 0 read back in \d+ ms, 1 older build's folder removed/);
  await context.close();
});

test("the loading screen shows the game's art and a bar that follows the bytes, within the page's policy", {timeout: 120000}, async () => {
  for (const viewport of [{width: 390, height: 844}, {width: 360, height: 780}]) {
    const context = await shared.browser.newContext({...phone, viewport});
    const page = await context.newPage();
    const log = recordLog(page);
    // The data waits until the code is in: the bar then shows the code's share alone.
    let release;
    const held = new Promise((ok) => { release = ok; });
    await page.route("**/glimbrook.data", async (route) => { await held; await route.continue(); });
    const wasm = page.waitForResponse("**/glimbrook.wasm");
    await page.goto(shared.server.url);
    await (await wasm).finished();
    await page.waitForFunction(() => +document.getElementById("bar").getAttribute("aria-valuenow") > 0, null, {timeout: 10000});
    await page.waitForFunction(() => document.querySelector("#loading img").complete, null, {timeout: 10000});
    const state = await page.evaluate(() => ({
      bar: +document.getElementById("bar").getAttribute("aria-valuenow"),
      picture: document.querySelector("#loading img").naturalWidth,
      background: getComputedStyle(document.getElementById("loading")).backgroundImage,
      title: document.querySelector("#loading h1").getBoundingClientRect(),
      track: document.getElementById("bar").getBoundingClientRect(),
    }));
    assert.ok(state.bar > 0 && state.bar < 100, `with the code in and the data held the bar is at ${state.bar} %`);
    assert.ok(state.picture > 0, "the title picture loaded");
    assert.match(state.background, /loading\/background\.svg/);
    for (const r of [state.title, state.track]) assert.ok(r.left >= 0 && r.right <= viewport.width && r.bottom <= viewport.height, `inside the page: ${JSON.stringify(r)}`);
    await page.waitForTimeout(300);  // the bar's own transition
    await shot(page, `loading_${viewport.width}x${viewport.height}.png`);
    release();
    await waitForGame(page);
    assert.deepEqual(log.filter((l) => /security policy|\[error\]|pageerror/.test(l)), []);
    await context.close();
  }
});
