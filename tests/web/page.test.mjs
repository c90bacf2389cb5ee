// The page around the game: resizing and turning the phone, sound waiting
// for the first touch, links through the browser, the no-ads flag.
import { test } from "node:test";
import assert from "node:assert/strict";
import { sharedBrowser, phone, recordLog, waitForLog, waitForGame, waitForNode, nodeRect, tapNode, shot } from "./helpers.mjs";

const shared = sharedBrowser();

async function open(query = "") {
  const context = await shared.browser.newContext(phone);
  const page = await context.newPage();
  const log = recordLog(page);
  await page.goto(shared.server.url + query);
  await waitForGame(page);
  return {context, page, log};
}

const canvasPixels = (page) => page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);

test("a phone turned sideways shows Turn your phone upright over the paused game, and upright again it goes on", {timeout: 120000}, async () => {
  const {context, page, log} = await open();
  await tapNode(page, "HomePage/play btn");
  await waitForNode(page, "PlayPage/home btn");
  await page.setViewportSize({width: 844, height: 390});
  await page.waitForFunction(() => document.getElementById("canvas").width === 844 * 3, null, {timeout: 5000});
  assert.deepEqual(await canvasPixels(page), [844 * 3, 390 * 3]);
  await waitForLog(log, /phone held sideways \(844x390\): game paused/);
  await page.waitForSelector("#turn.shown", {timeout: 5000});
  assert.match(await page.textContent("#turn h1"), /Turn your phone upright/);
  const cover = await page.evaluate(() => { const r = document.getElementById("turn").getBoundingClientRect(); return [r.width, r.height]; });
  assert.deepEqual(cover, [844, 390], "the turn screen covers the whole page");
  await shot(page, "landscape.png");
  // A touch on the covered game does nothing: the page's cover takes it.
  const home = await nodeRect(page, "PlayPage/home btn");
  await page.touchscreen.tap(home.x + home.width / 2, home.y + home.height / 2);
  await page.waitForTimeout(400);
  await page.setViewportSize({width: 390, height: 844});
  await page.waitForFunction(() => document.getElementById("canvas").width === 390 * 3, null, {timeout: 5000});
  await waitForLog(log, /phone upright: game goes on/);
  await page.waitForSelector("#turn", {state: "hidden", timeout: 5000});
  // The tutorial's level (its home button waits for the walk-through) is still played.
  assert.ok(await nodeRect(page, "PlayPage/home btn"), "the tap under the turn screen left the level as it was");
  assert.equal(await nodeRect(page, "HomePage/play btn"), null);
  await context.close();
});

test("a phone opened sideways lays the game out upright and asks to turn", {timeout: 120000}, async () => {
  const context = await shared.browser.newContext({...phone, viewport: {width: 844, height: 390}});
  const page = await context.newPage();
  const log = recordLog(page);
  await page.goto(shared.server.url);
  await waitForGame(page);
  await page.waitForSelector("#turn.shown", {timeout: 5000});
  await shot(page, "landscape_start.png");
  await page.setViewportSize({width: 390, height: 844});
  await waitForLog(log, /phone upright: game goes on/);
  // Laid out for the upright phone: the play button sits inside the page at full size.
  const r = await waitForNode(page, "HomePage/play btn");
  assert.ok(r.width > 150 && r.x > 0 && r.x + r.width < 390, `play button at ${JSON.stringify(r)}`);
  await tapNode(page, "HomePage/play btn");
  await waitForNode(page, "PlayPage/home btn");
  await context.close();
});

test("a tablet in landscape shows the portrait layout centred, every button at least 44 px", {timeout: 120000}, async () => {
  const context = await shared.browser.newContext({viewport: {width: 1180, height: 820}, deviceScaleFactor: 2, hasTouch: true, isMobile: true});
  const page = await context.newPage();
  await page.goto(shared.server.url);
  await waitForGame(page);
  assert.equal(await page.isVisible("#turn"), false);
  for (const path of ["HomePage/play btn", "HomePage/levels btn", "HomePage/setting btn"]) {
    const r = await waitForNode(page, path);
    assert.ok(Math.min(r.width, r.height) >= 44, `${path} at ${JSON.stringify(r)}`);
  }
  const play = await nodeRect(page, "HomePage/play btn");
  assert.ok(Math.abs(play.x + play.width / 2 - 590) < 2, `centred: ${JSON.stringify(play)}`);
  await shot(page, "tablet_landscape.png");
  await context.close();
});

test("sound waits for the first touch, then plays", {timeout: 120000}, async () => {
  // Headless Chromium lets sound start unasked; a phone's browser keeps a
  // new audio context suspended until the player touches the page.
  const context = await shared.browser.newContext(phone);
  await context.addInitScript(() => {
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        this.suspend();
      }
    };
  });
  const page = await context.newPage();
  await page.goto(shared.server.url);
  await waitForGame(page);
  const state = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none");
  await page.waitForTimeout(300);
  assert.equal(await state(), "suspended");
  await tapNode(page, "HomePage/play btn");
  await page.waitForFunction(() => Module.SDL2.audioContext.state === "running", null, {timeout: 5000});
  await context.close();
});

test("the shipped privacy page opens in a new tab and the support mail through the browser", {timeout: 120000}, async () => {
  const {context, page, log} = await open();
  const visited = [];
  await context.route(/^https:\/\//, (route) => {
    visited.push(route.request().url());
    return route.fulfill({contentType: "text/html", body: "<p>privacy</p>"});
  });
  await tapNode(page, "HomePage/setting btn");
  await waitForNode(page, "SettingPage/bg/privacy btn");
  await page.waitForTimeout(500);
  const [tab] = await Promise.all([context.waitForEvent("page"), tapNode(page, "SettingPage/bg/privacy btn")]);
  await tab.waitForLoadState();
  assert.equal(new URL(tab.url()).origin, new URL(page.url()).origin);
  assert.match(tab.url(), /\/privacy\.html$/);
  assert.match(await tab.textContent("h1"), /Privacy/);
  await tab.close();
  // mailto: goes to the mail program; the game page stays where it is.
  const at = page.url();
  await tapNode(page, "SettingPage/bg/contact btn");
  await page.waitForTimeout(500);
  assert.equal(page.url(), at);
  // The mail names the browser and its system, not the wasm machine, and a
  // support id made for this game in this browser and kept there.
  const link = await waitForLog(log, /^(\[debug\] )?mailto:/);
  const body = decodeURIComponent(link.slice(link.indexOf("&body=") + 6));
  assert.doesNotMatch(body, /wasm32|Emscripten/);
  assert.match(body, /Model: Chrom\S* .*\d+ on (a|an) /);
  assert.match(body, /OS: Linux/);
  const kept = await page.evaluate(() => window.localStorage.getItem("glimbrook_support_id"));
  assert.match(kept, /^[0-9a-f]{16}$/);
  assert.match(body, new RegExp("Support ID: " + kept.slice(0, 5) + "\n"));
  const frames = await page.evaluate(() => window.glimbrook.frames);
  await page.waitForTimeout(500);
  assert.ok(await page.evaluate(() => window.glimbrook.frames) > frames, "the game still runs after the mail link");
  await tapNode(page, "SettingPage/bg/close btn");
  await waitForNode(page, "HomePage/play btn");
  assert.deepEqual(visited, [], "nothing leaves for another site");
  await context.close();
});

test("?no-ads shows no banner", {timeout: 120000}, async () => {
  const withAds = await open();
  await waitForLog(withAds.log, /ad show banner/);
  await withAds.context.close();
  const {context, page, log} = await open("?no-ads");
  await waitForNode(page, "HomePage/play btn");
  await page.waitForTimeout(1000);
  assert.equal(log.filter((l) => /ad show banner/.test(l)).length, 0);
  await shot(page, "home-no-ads.png");
  // The mouse works as the finger does.
  const r = await nodeRect(page, "HomePage/play btn");
  await page.mouse.click(r.x + r.width / 2, r.y + r.height / 2);
  await waitForNode(page, "PlayPage/home btn");
  await context.close();
});
