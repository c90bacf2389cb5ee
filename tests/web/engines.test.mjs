// The core of the web build in each engine a phone may bring: Chromium
// (Android), Gecko (Firefox on Android) and WebKit (every browser on an
// iPhone). In each: a fresh load draws the home page with WebGL, the
// tutorial is played by pointer to the finish page, a reload keeps the
// progress, a browser that refuses storage gets the in-memory notice, and
// the page raises no error. The rest of the browser tests run in Chromium.
//
// What an engine cannot do here is covered another way: WebKitGTK sends its
// touch actions as mouse events, so there the mouse path is played (the
// touch path is played in Chromium and Gecko); its automation sessions are
// ephemeral, so "progress survives a new browser" is Chromium's test only;
// its console is read through a recorder script (see engines.mjs).
import { describe, test, before, after } from "node:test";
import assert from "node:assert/strict";
import { serve } from "./helpers.mjs";
import { launchEngine, wantedEngines, stopDisplay } from "./engines.mjs";

const rectOf = (p) => (path) => p.eval((n) => window.glimbrook && window.glimbrook.ready ? window.glimbrook.nodeRect(n) : null, path);
const centre = (r) => ({x: r.x + r.width / 2, y: r.y + r.height / 2});

async function waitForNode(p, node, timeout = 10000) {
  return p.waitFor((n) => window.glimbrook && window.glimbrook.ready && window.glimbrook.nodeRect(n), node, timeout, `node ${node}`);
}

async function tapNode(p, node) {
  const c = centre(await waitForNode(p, node));
  await p.tap(c.x, c.y);
}

// What the game draws with, asked of the page: the canvas's WebGL context
// (null when the game fell back to drawing in software) and the renderer
// the game reports.
const drawingContext = (p) => p.eval(() => {
  const c = document.getElementById("canvas");
  const gl = c.getContext("webgl");
  return {webgl: gl ? gl.getParameter(gl.VERSION) : null, renderer: window.glimbrook.renderer || null};
});

// The first level's tutorial: each step points at a car and a square; the
// pointer drags the car there. Then the red car is tapped and drives out.
async function playTutorial(p) {
  for (let step = 0; step < 20; ++step) {
    const next = await p.waitFor(() => {
      const g = window.glimbrook;
      if (g.nodeRect("FinishPage")) return "done";
      for (let n = 1; n <= 16; ++n) {
        if (g.nodeRect(`Board/moveZone/car ${n}/arrow`) && g.nodeRect("Board/moveZone/hintMask/hint squar")) return n;
      }
      return g.nodeRect("Board/moveZone/arrow") ? "out" : null;
    }, null, 20000, "a tutorial step");
    if (next === "done") return step;
    if (next === "out") {
      await tapNode(p, "Board/moveZone/car 1");
      await waitForNode(p, "FinishPage", 30000);
      return step;
    }
    await new Promise((ok) => setTimeout(ok, 400));  // the arrow settles before the car may move
    const from = centre(await waitForNode(p, `Board/moveZone/car ${next}`));
    const to = centre(await waitForNode(p, "Board/moveZone/hintMask/hint squar"));
    await p.drag(from, to, 14);
    await new Promise((ok) => setTimeout(ok, 500));
  }
  throw new Error("the tutorial did not end in 20 steps");
}

const errorsIn = (lines) => lines.filter((l) => /\[pageerror\]|Aborted|\[error\] page:/.test(l));

for (const name of wantedEngines()) {
  describe(name, () => {
    let engine, server;
    before(async () => {
      server = await serve();
      server.inject.push("recorder");
      engine = await launchEngine(name);
    });
    after(async () => {
      await engine?.close();
      await server?.close();
      stopDisplay();
    });

    test(`${name}: a fresh load draws the home page with WebGL; the tutorial is played by ${name === "webkit" ? "mouse" : "touch"} to the finish page; a reload keeps the progress`, {timeout: 180000}, async () => {
      const p = await engine.open(server.url);
      try {
        await waitForNode(p, "HomePage/play btn", 30000);
        await p.waitForLog(/^Continue at Welcome-1$/);
        const ratio = await p.eval(() => [window.devicePixelRatio, document.getElementById("canvas").width, document.getElementById("canvas").height]);
        assert.equal(ratio[0], 3, "a phone's three device pixels per CSS pixel");
        assert.deepEqual(ratio.slice(1), [p.size.width * 3, p.size.height * 3], "the canvas holds a device pixel per pixel");
        const ctx = await drawingContext(p);
        assert.match(ctx.webgl || "none", /^WebGL 1\.0/, `the game draws with WebGL 1: ${JSON.stringify(ctx)}`);
        if (ctx.renderer !== null) assert.equal(ctx.renderer, "opengles2");
        await new Promise((ok) => setTimeout(ok, 600));
        await p.screenshot(`engine-${name}-home.png`);

        await tapNode(p, "HomePage/play btn");
        await waitForNode(p, "Board/moveZone/hintMask", 10000);
        const steps = await playTutorial(p);
        assert.ok(steps >= 2, `the tutorial took ${steps} steps`);
        // A busy machine draws few frames a second: the finish page's buttons come in late.
        await waitForNode(p, "FinishPage/next btn", 30000);
        await p.waitForLog(/^\[debug\] event game_finish \{.*"result":"success"/);
        await new Promise((ok) => setTimeout(ok, 1200));
        await p.screenshot(`engine-${name}-finish.png`);
        // The save reaches the browser's storage after the frame that wrote it.
        await new Promise((ok) => setTimeout(ok, 500));

        await p.reload();
        await p.waitForLog(/^Continue at Welcome-2$/, 30000);
        await waitForNode(p, "HomePage/play btn", 30000);
        assert.deepEqual(errorsIn(await p.console()), []);
      } finally {
        await p.close();
      }
    });

    // Without WebGL the game draws in software, over the whole canvas, and
    // says so. WebKit and Firefox are run with WebGL really off (MiniBrowser's
    // switch, Firefox's webgl.disabled pref); Chromium gets a page where
    // WebGL is missing as in WebKit (no context, no WebGL globals).
    {
      test(`${name}: without WebGL the game starts drawing in software, filling the canvas`, {timeout: 180000}, async () => {
        const real = name !== "chromium";
        if (!real) server.inject.push("no-webgl");
        let p;
        try {
          const off = name === "webkit" ? {browserArgs: ["--enable-webgl=false"]} : {webgl: false};
          p = real ? await engine.open(server.url, off) : await engine.open(server.url);
          await waitForNode(p, "HomePage/play btn", 30000);
          await p.waitForLog(/no hardware renderer, using software/);
          const ctx = await drawingContext(p);
          assert.deepEqual(ctx, {webgl: null, renderer: "software"});
          // The picture covers the canvas: every pixel drawn (opaque), none
          // of it left see-through beside a corner-sized picture.
          const cover = await p.eval(() => {
            const c = document.getElementById("canvas");
            const box = c.getBoundingClientRect();
            const px = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
            let clear = 0, seen = 0;
            for (let i = 3; i < px.length; i += 4 * 97) { ++seen; if (px[i] !== 255) ++clear; }
            return {size: [c.width, c.height], css: [Math.round(box.width), Math.round(box.height)], clear, seen};
          });
          assert.deepEqual(cover.size, cover.css, "the canvas holds the picture's pixels, stretched over the page");
          assert.equal(cover.clear, 0, `see-through pixels: ${JSON.stringify(cover)}`);
          await p.screenshot(`engine-${name}-no-webgl.png`);
          await tapNode(p, "HomePage/play btn");
          await waitForNode(p, "PlayPage/home btn", 10000);
          assert.deepEqual(errorsIn(await p.console()), []);
        } finally {
          if (!real) server.inject.pop();
          await p?.close();
        }
      });
    }

    // Refused at once (a private window) in every engine; opened and then
    // failing (evicted, over the limit) in Chromium.
    const refusals = name === "chromium" ? ["no-storage", "storage-evicted"] : ["no-storage"];
    for (const refusal of refusals) test(`${name}: when the browser refuses storage (${refusal}) the game says so and plays from memory`, {timeout: 180000}, async () => {
      server.inject.push(refusal);
      let p;
      try {
        p = await engine.open(server.url);
        await waitForNode(p, "HomePage/play btn", 30000);
        await p.waitForLog(/progress is kept in memory only/);
        await p.waitForLog(/notice: Progress cannot be kept in this browser$/);
        assert.ok(await rectOf(p)("NoticeLine/line"), "the notice line shows");
        await p.screenshot(`engine-${name}-storage-refused.png`);
        await tapNode(p, "HomePage/play btn");
        await waitForNode(p, "PlayPage/home btn", 10000);
        assert.deepEqual(errorsIn(await p.console()), []);
      } finally {
        server.inject.pop();
        await p?.close();
      }
    });
  });
}
