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

test("turning the phone keeps the whole game on screen at device pixels, and taps still land", {timeout: 120000}, async () => {
  const {context, page} = await open();
  await page.setViewportSize({width: 844, height: 390});
  await page.waitForFunction(() => document.getElementById("canvas").width === 844 * 3, null, {timeout: 5000});
  assert.deepEqual(await canvasPixels(page), [844 * 3, 390 * 3]);
  await page.waitForTimeout(300);
  const r = await nodeRect(page, "HomePage/play btn");
  assert.ok(r && r.y > 0 && r.y + r.height < 390 && r.x > 0 && r.x + r.width < 844, `play button at ${JSON.stringify(r)}`);
  await shot(page, "landscape.png");
  await page.setViewportSize({width: 390, height: 844});
  await page.waitForFunction(() => document.getElementById("canvas").width === 390 * 3, null, {timeout: 5000});
  await tapNode(page, "HomePage/play btn");
  await waitForNode(page, "PlayPage/home btn");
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
