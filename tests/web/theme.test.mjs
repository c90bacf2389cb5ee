// The dark look in the browser: a first visit follows the browser's
// prefers-color-scheme (no choice stored yet), and the player's own choice
// in the settings wins over it after a reload.
import { test } from "node:test";
import assert from "node:assert/strict";
import { rm } from "node:fs/promises";
import { sharedBrowser, phone, openInProfile, tempProfile, waitForGame, waitForNode, nodeRect, tapNode, shot } from "./helpers.mjs";

const shared = sharedBrowser();

// The mean light (0..255) of what the page shows, from a screenshot decoded
// in a blank page of the same browser (the game's page allows no data: pictures).
async function meanLight(page) {
  const png = (await page.screenshot()).toString("base64");
  const blank = await page.context().newPage();
  try {
    return await decodeLight(blank, png);
  } finally {
    await blank.close();
  }
}

function decodeLight(blank, png) {
  return blank.evaluate(async (data) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    let sum = 0;
    for (let i = 0; i < px.length; i += 4) sum += 0.2126 * px[i] + 0.7152 * px[i + 1] + 0.0722 * px[i + 2];
    return sum / (px.length / 4);
  }, png);
}

// The look the game gave the page around its canvas.
const pageLook = (page) => page.evaluate(() => document.documentElement.dataset.look);

// Which look the settings' Dark switch shows.
async function darkSwitch(page) {
  await tapNode(page, "HomePage/setting btn");
  await waitForNode(page, "SettingPage/bg/dark");
  await page.waitForTimeout(500);
  const on = (await nodeRect(page, "SettingPage/bg/dark/toggle_on")) !== null;
  const off = (await nodeRect(page, "SettingPage/bg/dark/toggle_off")) !== null;
  assert.notEqual(on, off, "one look of the switch shows");
  return on;
}

test("a first visit takes the browser's colour scheme", {timeout: 120000}, async () => {
  const light = {};
  for (const colorScheme of ["light", "dark"]) {
    const context = await shared.browser.newContext({...phone, colorScheme});
    const page = await context.newPage();
    await page.goto(shared.server.url);
    await waitForGame(page);
    await waitForNode(page, "HomePage/play btn", 20000);
    await page.waitForTimeout(600);
    light[colorScheme] = await meanLight(page);
    await shot(page, `home_${colorScheme}.png`);
    assert.equal(await darkSwitch(page), colorScheme === "dark", `the switch in a ${colorScheme} browser`);
    assert.equal(await pageLook(page), colorScheme, "the page around the canvas takes the game's look");
    await context.close();
  }
  assert.ok(light.dark < light.light * 0.7, `home page light: ${JSON.stringify(light)}`);
});

test("the player's choice is kept and wins over the browser's scheme after a reload", {timeout: 120000}, async () => {
  const dir = await tempProfile();
  try {
    // The profile's first page opens light; the browser then turns dark before anything is chosen.
    const {context, page} = await openInProfile(dir, shared.server.url);
    await page.emulateMedia({colorScheme: "dark"});
    await page.reload();
    await waitForGame(page);
    await waitForNode(page, "HomePage/play btn", 20000);
    assert.equal(await darkSwitch(page), true, "a dark browser, nothing chosen yet");
    await tapNode(page, "SettingPage/bg/dark");
    await page.waitForTimeout(300);
    assert.equal((await nodeRect(page, "SettingPage/bg/dark/toggle_off")) !== null, true, "switched to light");
    assert.equal(await pageLook(page), "light", "the page follows the switch at once");
    await page.waitForTimeout(500);  // the save reaches the browser's storage
    await page.reload();
    await waitForGame(page);
    await waitForNode(page, "HomePage/play btn", 20000);
    assert.equal(await darkSwitch(page), false, "still light in a dark browser");
    assert.equal(await pageLook(page), "light");
    const bar = await page.evaluate(() => [...document.querySelectorAll('meta[name="theme-color"]')].map((m) => m.content));
    assert.deepEqual(bar, ["#4150b8", "#4150b8"], "the browser's bar colour too");
    await context.close();
  } finally {
    await rm(dir, {recursive: true, force: true});
  }
});
