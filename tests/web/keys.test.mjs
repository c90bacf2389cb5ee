// The keyboard in the browser: the game's keys reach it with their browser
// meaning stopped (Tab stays on the canvas, arrows scroll nothing), every
// other key and every Ctrl, Alt or Meta chord keeps its browser meaning, and
// the home page's buttons and the tutorial's car are played from the keys.
import { test } from "node:test";
import assert from "node:assert/strict";
import { sharedBrowser, phone, recordLog, waitForLog, waitForNode, shot } from "./helpers.mjs";

const shared = sharedBrowser();

test("the game takes its own keys only, and plays from them", {timeout: 120000}, async () => {
  const context = await shared.browser.newContext(phone);
  const page = await context.newPage();
  const log = recordLog(page);
  await page.goto(shared.server.url);
  await waitForNode(page, "HomePage/play btn", 20000);
  await waitForLog(log, /^Continue at Welcome-1$/);

  // A key event as the browser makes it (keyCode set, as SDL reads it):
  // true when nothing stopped its browser meaning.
  const kept = await page.evaluate(() => {
    const send = (key, code, keyCode, extra = {}) => {
      const e = new KeyboardEvent("keydown", {key, code, bubbles: true, cancelable: true, ...extra});
      Object.defineProperty(e, "keyCode", {get: () => keyCode});
      Object.defineProperty(e, "which", {get: () => keyCode});
      const ok = window.dispatchEvent(e);
      const up = new KeyboardEvent("keyup", {key, code, bubbles: true, cancelable: true, ...extra});
      Object.defineProperty(up, "keyCode", {get: () => keyCode});
      window.dispatchEvent(up);
      return ok;
    };
    return {
      tab: send("Tab", "Tab", 9), left: send("ArrowLeft", "ArrowLeft", 37), space: send(" ", "Space", 32),
      f5: send("F5", "F5", 116), f12: send("F12", "F12", 123), ctrlR: send("r", "KeyR", 82, {ctrlKey: true}),
      q: send("q", "KeyQ", 81), backspace: send("Backspace", "Backspace", 8),
    };
  });
  assert.deepEqual(kept, {tab: false, left: false, space: false, f5: true, f12: true, ctrlR: true, q: true, backspace: true});

  // Those keys moved the focus and pressed a button: start again, with real keys.
  await page.reload();
  await waitForNode(page, "HomePage/play btn", 20000);
  const onCanvas = () => page.evaluate(() => document.activeElement === document.body || document.activeElement.id === "canvas");
  for (let i = 0; i < 4; ++i) {
    await page.keyboard.press("Tab");
    await page.waitForTimeout(100);
    assert.equal(await onCanvas(), true, "Tab never takes the browser's focus off the game");
  }
  // Four Tabs over settings, Play, Levels and Daily; Tab once more is settings
  // again, and once more Play.
  for (let i = 0; i < 2; ++i) {
    await page.keyboard.press("Tab");
    await page.waitForTimeout(100);
  }
  const ring = await waitForNode(page, "KeyboardFocus/ring", 2000);
  const play = await waitForNode(page, "HomePage/play btn");
  assert.ok(Math.abs(ring.y + ring.height / 2 - (play.y + play.height / 2)) < 2, "the ring is on Play: " + JSON.stringify({ring, play}));
  await shot(page, "keys-home-focus.png");
  await page.keyboard.press("Enter");
  await waitForNode(page, "PlayPage/home btn", 5000);
  await waitForNode(page, "Board/moveZone/hintMask", 5000);
  await page.waitForTimeout(1500);
  // The tutorial's car by the keyboard: its ring shows.
  await page.keyboard.press("Tab");
  await page.waitForTimeout(300);
  assert.notEqual(await page.evaluate(() => window.glimbrook.nodeRect("Board/moveZone/car 1/keyboard ring")), null);
  await shot(page, "keys-tutorial-ring.png");
  assert.equal(log.filter((l) => /pageerror|Aborted/.test(l)).length, 0);
  await context.close();
});
