// The files that come after the start: a Chinese, Japanese or Korean face is
// fetched for its own language alone (with the game's code when the browser
// asks for that language, or when the player picks it in the settings) and
// draws that language's texts; an English player fetches none; the sounds
// come after the first frame. The offline copy is kept out (its worker
// fetches every file of the build), so what is counted is the page's own.
import { test } from "node:test";
import assert from "node:assert/strict";
import { sharedBrowser, phone, recordLog, waitForGame, waitForLog, waitForNode, tapNode, shot } from "./helpers.mjs";

const shared = sharedBrowser();
const faces = ["ja", "zh-CN", "ko"];

// The packages of the build the page fetched itself, by name.
const fetched = (page) => page.evaluate(() => performance.getEntriesByType("resource")
  .map((r) => /\/glimbrook-(.+)\.data$/.exec(new URL(r.name).pathname)).filter(Boolean).map((m) => m[1]));

async function open(locale, query = "") {
  const context = await shared.browser.newContext({...phone, locale, serviceWorkers: "block"});
  const page = await context.newPage();
  const log = recordLog(page);
  await page.goto(shared.server.url + query);
  await waitForGame(page);
  return {context, page, log};
}

test("each CJK language draws from its own face, fetched with the code", {timeout: 180000}, async () => {
  for (const lang of faces) {
    const {context, page, log} = await open(lang === "zh-CN" ? "zh-CN" : lang);
    try {
      // The face was there for the first frame: the game opened it from the package.
      await waitForLog(log, new RegExp(`text face for ${lang}: /assets/fonts/NotoSansCJK-Bold-${lang}\\.ttf \\(face 0\\)`));
      const names = await fetched(page);
      assert.ok(names.includes(lang), `${lang}: its package fetched (${names})`);
      for (const other of faces.filter((f) => f !== lang)) assert.ok(!names.includes(other), `${lang}: ${other} not fetched`);
      await waitForNode(page, "HomePage/play btn");
      await shot(page, `language-${lang}.png`);
      assert.deepEqual(log.filter((l) => /\[error\]|\[pageerror\]/.test(l)), []);
    } finally {
      await context.close();
    }
  }
});

test("an English player fetches no CJK face; the sounds come after the first frame", {timeout: 60000}, async () => {
  const {context, page, log} = await open("en-US");
  try {
    await page.waitForFunction(() => window.glimbrook.packages.more && window.glimbrook.packages.more.state === 1, null, {timeout: 20000});
    const names = await fetched(page);
    assert.ok(names.includes("more"), `the sounds' package fetched (${names})`);
    for (const f of faces) assert.ok(!names.includes(f), `${f} not fetched (${names})`);
    // The sounds are in the game's files now; none was missing meanwhile.
    assert.deepEqual(log.filter((l) => /\[error\]|\[pageerror\]/.test(l)), []);
    assert.ok(!log.some((l) => /text face for/.test(l)), "no CJK face opened");
  } finally {
    await context.close();
  }
});

test("picking Japanese in the settings fetches its face, then switches", {timeout: 60000}, async () => {
  // Indonesian comes just before Japanese in the settings' row.
  const {context, page, log} = await open("en-US", "?lang=id");
  try {
    assert.ok(!(await fetched(page)).includes("ja"));
    await tapNode(page, "HomePage/setting btn");
    await waitForNode(page, "SettingPage/bg/language");
    await page.waitForTimeout(500);
    await tapNode(page, "SettingPage/bg/language");
    await waitForLog(log, /^\[debug\] language ja$/);
    assert.ok((await fetched(page)).includes("ja"));
    // Asked for while it came: the switch waited for the face.
    const asked = log.findIndex((l) => /language ja: its face is coming/.test(l));
    const placed = log.findIndex((l) => /glimbrook-ja\.data in place/.test(l));
    const switched = log.findIndex((l) => /^\[debug\] language ja$/.test(l));
    assert.ok(asked >= 0 && asked < placed && placed < switched, `asked ${asked}, in place ${placed}, switched ${switched}`);
    await waitForLog(log, /text face for ja: /);
    await page.waitForTimeout(500);
    await shot(page, "language-picked-ja.png");
    assert.deepEqual(log.filter((l) => /\[error\]|\[pageerror\]/.test(l)), []);
  } finally {
    await context.close();
  }
});
