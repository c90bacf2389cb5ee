// The page around the game: the loading, error and other-tab covers, the
// notices, the keys the game takes, the sound's wake-up, the offline copy,
// and the one-tab rule. Loaded before glimbrook.js, which reads Module.
// No script or handler is written inline in index.html: its security policy
// lets only the site's own files run.
(function () {
  "use strict";
  var canvas = document.getElementById("canvas");
  var $ = function (id) { return document.getElementById(id); };
  var failed = false;
  document.addEventListener("contextmenu", function (e) { e.preventDefault(); });
  // A double tap must not zoom on browsers that ignore user-scalable.
  document.addEventListener("dblclick", function (e) { e.preventDefault(); });
  $("try-again").addEventListener("click", function () { location.reload(); });
  // What the page's security policy refused: a fault of the build, named in
  // the console so it is not missed.
  document.addEventListener("securitypolicyviolation", function (e) {
    console.error("[error] page: the security policy refused " + (e.blockedURI || "inline code") + " (" + e.effectiveDirective + ")");
  });
  canvas.addEventListener("webglcontextlost", function (e) {
    e.preventDefault();
    page.error("The browser took the game's drawing surface away. Reload to go on; your progress is saved.");
  });

  // The loading bar follows the bytes of the code and the data as they come,
  // each weighed by its size on the wire (the page's glimbrook-load).
  var loading = {};
  (document.querySelector('meta[name="glimbrook-load"]') || {content: ""}).content.split(",").forEach(function (f) {
    var v = f.trim().split(/\s+/);
    if (v.length === 3 && +v[1] > 0) loading[v[0]] = {bytes: +v[1], weight: +v[2] || +v[1], done: 0};
  });
  var loaded = function (name, fraction) {
    var f = loading[name];
    if (!f) return;
    f.done = Math.max(f.done, Math.min(1, fraction));
    var all = 0, done = 0;
    Object.keys(loading).forEach(function (k) { all += loading[k].weight; done += loading[k].weight * loading[k].done; });
    var pct = Math.round(100 * done / all);
    $("bar").firstElementChild.style.width = pct + "%";
    $("bar").setAttribute("aria-valuenow", String(pct));
  };
  // The code's bytes are counted as the browser's compiler reads them: the
  // answer is handed on as a stream, so it still compiles while it comes.
  var pageFetch = window.fetch;
  if (pageFetch && window.ReadableStream && loading["glimbrook.wasm"]) window.fetch = function (input) {
    var url = typeof input === "string" ? input : (input && input.url) || "";
    var answer = pageFetch.apply(window, arguments);
    if (!/glimbrook\.wasm$/.test(url.split(/[?#]/)[0])) return answer;
    return answer.then(function (r) {
      if (!r.ok || !r.body) return r;
      var reader = r.body.getReader(), seen = 0, size = loading["glimbrook.wasm"].bytes;
      var body = new ReadableStream({
        pull: function (c) {
          return reader.read().then(function (part) {
            if (part.done) return c.close();
            seen += part.value.byteLength;
            loaded("glimbrook.wasm", seen / size);
            c.enqueue(part.value);
          });
        },
        cancel: function (why) { return reader.cancel(why); }
      });
      return new Response(body, {status: r.status, statusText: r.statusText, headers: r.headers});
    });
  };

  var noticeTimer = 0;
  var motionQuery = null;
  var page = {
    ready: function () {
      $("loading").style.display = "none";
      window.glimbrook.ready = true;
      // The offline copy is made once the sounds have come (or at once
      // when the build has none to fetch), from the browser's HTTP cache.
      if (!packages.more) offlineCopy();
    },
    error: function (text) {
      if (failed) return;
      failed = true;
      console.error("[error] page: " + text);
      $("error-text").textContent = text;
      $("loading").style.display = "none";
      $("stage").style.display = "none";
      $("error").style.display = "flex";
    },
    keys: function (list) { gameKeys = list ? list.split(",") : null; },
    turn: function (shown) {
      console.log("[debug] page: turn screen " + (shown ? "shown" : "hidden"));
      $("turn").classList.toggle("shown", !!shown);
    },
    // The screen reader's words (the game's announcements): written into
    // the off-screen live region, emptied first so a line said again is
    // spoken again. window.glimbrook.spoken keeps the last lines for tests.
    announce: function (text) {
      var region = $("speech");
      region.textContent = "";
      setTimeout(function () { region.textContent = text; }, 30);
      var said = window.glimbrook.spoken;
      said.push(text);
      if (said.length > 200) said.shift();
    },
    // Asked as each effect starts, so a change in the browser's setting
    // while the game runs is followed (the query list is made once).
    reducedMotion: function () {
      if (!motionQuery && window.matchMedia) motionQuery = window.matchMedia("(prefers-reduced-motion: reduce)");
      return !!(motionQuery && motionQuery.matches);
    },
    notice: function (text) {
      console.log("[debug] notice: " + text);
      var n = $("notice");
      n.textContent = text;
      n.classList.add("shown");
      clearTimeout(noticeTimer);
      noticeTimer = setTimeout(function () { n.classList.remove("shown"); }, 6000);
    }
  };

  // The packages fetched after the start (the page's glimbrook-packages,
  // "NAME FILE"): the sounds once the first frame is up, a Chinese, Japanese
  // or Korean face for its own language alone. A package is a line of JSON
  // naming its files and their sizes, then their bytes; they go under
  // /assets. state: 0 not asked, 1 in place, 2 coming, 3 given up.
  var packages = {};
  (document.querySelector('meta[name="glimbrook-packages"]') || {content: ""}).content.split(",").forEach(function (p) {
    var v = p.trim().split(/\s+/);
    if (v.length === 2) packages[v[0]] = {file: v[1], state: 0, bytes: null, tries: 0};
  });
  var filesUp = false;  // the game's file system exists (its first preRun)
  var tell = function (name, inPlace) {
    if (Module.calledRun) Module.ccall("glimbrook_package_in", null, ["string", "number"], [name, inPlace ? 1 : 0]);
  };
  var place = function (name) {
    var p = packages[name];
    if (!p.bytes || !filesUp) return;
    var bytes = p.bytes, end = bytes.indexOf(10);
    p.bytes = null;
    var head = JSON.parse(new TextDecoder().decode(bytes.subarray(0, end))), at = end + 1;
    head.files.forEach(function (f) {
      var path = "assets/" + f[0], slash = path.lastIndexOf("/");
      Module.FS_createPath("/", path.slice(0, slash), true, true);
      Module.FS_createDataFile("/" + path.slice(0, slash), path.slice(slash + 1), bytes.subarray(at, at + f[1]), true, true, true);
      at += f[1];
    });
    p.state = 1;
    console.log("[debug] page: " + p.file + " in place (" + head.files.length + " files)");
    if (name === "more") offlineCopy();
    tell(name, true);
  };
  var fetchPackage = function (name) {
    var p = packages[name];
    if (!p || p.state === 1 || p.state === 2) return;
    p.state = 2;
    var attempt = function () {
      window.fetch(p.file).then(function (r) {
        if (!r.ok) throw new Error("status " + r.status);
        return r.arrayBuffer();
      }).then(function (b) {
        p.bytes = new Uint8Array(b);
        place(name);
      }).catch(function (e) {
        if (++p.tries < 4) { setTimeout(attempt, 1500 * p.tries); return; }
        console.error("[error] page: " + p.file + " did not download (" + e.message + ")");
        p.state = 3;
        p.tries = 0;
        if (name === "more") offlineCopy();  // which tries the file again
        tell(name, false);
      });
    };
    attempt();
  };
  // The game asks for a package: 0 the build has none of that name, 1 in
  // place, 2 coming (the game hears of it through glimbrook_package_in).
  page.packageWant = function (name) {
    var p = packages[name];
    if (!p) return 0;
    if (p.state !== 1) fetchPackage(name);
    return p.state === 1 ? 1 : 2;
  };
  // The language the game will start in, as it picks it (the page's ?lang,
  // else the browser's first shipped language; a choice stored in an earlier
  // visit is not known here): its face is fetched with the game's code.
  (function () {
    var shipped = (document.querySelector('meta[name="glimbrook-languages"]') || {content: ""}).content.split(/\s+/).filter(Boolean);
    var find = function (tag) {
      tag = String(tag || "").toLowerCase().replace(/_/g, "-");
      var base = tag.split("-")[0];
      if (base === "zh" && /hant|-tw|-hk|-mo/.test(tag)) return null;
      var hit = null;
      shipped.forEach(function (c) { if (!hit && c.toLowerCase() === tag) hit = c; });
      shipped.forEach(function (c) { if (!hit && c.toLowerCase().split("-")[0] === base) hit = c; });
      return hit;
    };
    var asked = find(new URLSearchParams(location.search).get("lang"));
    if (!asked) {
      var list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
      for (var i = 0; i < list.length && !asked; ++i) asked = find(list[i]);
    }
    if (asked && packages[asked]) fetchPackage(asked);
  })();

  // The keyboard: the game names the keys it reads (page.keys, SDL's names)
  // and gets only those, with no Ctrl, Alt or Meta held, their browser
  // meaning stopped (Tab leaving the canvas, arrows and Space scrolling).
  // Every other key never reaches SDL, which would stop its browser meaning
  // too (reload, full screen, zoom, the browser's tools).
  var gameKeys = null;
  var sdlKeyName = function (e) {
    var named = {ArrowLeft: "Left", ArrowRight: "Right", ArrowUp: "Up", ArrowDown: "Down", " ": "Space"};
    if (e.key === "Enter") return e.code === "NumpadEnter" ? "Keypad Enter" : "Return";
    if (named[e.key]) return named[e.key];
    return e.key && e.key.length === 1 ? e.key.toUpperCase() : e.key;
  };
  var keyFilter = function (e) {
    if (!gameKeys || failed || e.key === "Shift") return;  // Shift+Tab needs SDL to follow Shift
    var ours = gameKeys.indexOf(sdlKeyName(e)) >= 0;
    if (ours && (e.type === "keyup" || !(e.ctrlKey || e.altKey || e.metaKey))) {
      e.preventDefault();
      return;
    }
    e.stopImmediatePropagation();
  };
  ["keydown", "keypress", "keyup"].forEach(function (name) { window.addEventListener(name, keyFilter, true); });

  // The game's log: what stderr shows on the desktop, here in the console.
  var logLine = function (text) {
    if (text.indexOf("[error]") === 0) console.error(text); else console.log(text);
  };

  window.Module = {
    canvas: canvas,
    // Before the game's files are read: a package that came early goes in.
    preRun: [function () {
      filesUp = true;
      Object.keys(packages).forEach(place);
    }],
    // The game reads its pictures and sounds itself; decoding them as page
    // images and audio elements at load would be wasted (and blob: URLs are
    // not the site's own files).
    noImageDecoding: true,
    noAudioDecoding: true,
    glimbrookPage: page,
    print: logLine,
    printErr: logLine,
    setStatus: function (text) {
      // "Downloading data... (12/34)" while the assets come in.
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || "");
      if (m && +m[2] > 0) loaded("glimbrook.data", m[1] / m[2]);
      if (text) $("status").textContent = /Download/.test(text) ? "Loading…" : "Starting…";
    },
    onAbort: function (what) {
      page.error("Something went wrong while starting (" + what + "). Reload to try again.");
    }
  };

  // Automation: tests press real nodes by their rectangle on the page.
  window.glimbrook = {
    ready: false,
    spoken: [],
    packages: packages,
    nodeRect: function (path) {
      if (!window.glimbrook.ready) return null;
      var s = Module.ccall("glimbrook_node_rect", "string", ["string"], [path]);
      if (!s) return null;
      var v = s.split(" ").map(Number), box = canvas.getBoundingClientRect();
      return {x: box.left + v[0], y: box.top + v[1], width: v[2], height: v[3]};
    }
  };

  // Sound: browsers keep audio suspended until a gesture. SDL resumes it on
  // the first touch; some phones only accept the end of a touch, so every
  // gesture tries again until the sound runs.
  var wakeSound = function () {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "suspended") ctx.resume();
  };
  ["touchend", "pointerup", "click", "keydown"].forEach(function (name) {
    document.addEventListener(name, wakeSound, true);
  });

  // Before the first frame any failure (a file that did not download, a
  // script error) replaces the loading screen with a message.
  window.addEventListener("error", function (e) {
    if (window.glimbrook.ready) return;
    // Only a file that did not come blames the connection; any other error
    // is named as it is.
    if (e.target && e.target !== window) {
      page.error("The game's files could not be loaded (" + (e.target.src || e.target.href || "a file") + " did not download). Check the connection and reload.");
      return;
    }
    var what = e.message || "a script error";
    if (/NetworkError|Failed to fetch|fetching of the wasm failed|: https?:\/\//i.test(what))
      page.error("The game's files could not be loaded (" + what + "). Check the connection and reload.");
    else
      page.error("The game stopped while starting (" + what + "). Reload to try again; if it stops again, this browser lacks something the game needs.");
  }, true);
  if (typeof WebAssembly !== "object") page.error("This browser cannot run the game (it has no WebAssembly).");

  // One tab plays at a time. Two tabs on one profile share the saves, and
  // each copies its whole save file to the browser's storage, so the later
  // copy would replace what the other tab saved. The tab holding the lock
  // plays; any other shows a cover with a button to play there, which asks
  // the playing tab to save everything and stop, and starts once it has.
  var tabs = {held: false, handing: false, handedOver: false, release: null, waiting: [], asking: null};
  var LOCK = "glimbrook-play", TAKE = "glimbrook-take";
  var channel = "BroadcastChannel" in window ? new BroadcastChannel("glimbrook-tabs") : null;
  var elsewhere = function (text) {
    $("elsewhere-text").textContent = text;
    $("elsewhere").style.display = "flex";
  };
  var hold = function (lock) {
    if (!lock) {
      elsewhere("Only one tab plays at a time, so no progress is lost between them.");
      return;
    }
    tabs.held = true;
    tabs.asking = null;
    $("elsewhere").style.display = "none";
    var waiting = tabs.waiting;
    tabs.waiting = [];
    waiting.forEach(function (go) { go(); });
    return new Promise(function (release) { tabs.release = release; });
  };
  var takeOver = function () {
    if (tabs.held || tabs.asking) return;
    elsewhere("Waiting for the other tab to save its progress…");
    tabs.asking = new AbortController();
    navigator.locks.request(LOCK, {signal: tabs.asking.signal}, hold).catch(function (e) {
      if (e.name !== "AbortError") console.error("[error] page: cannot take over from the other tab (" + e.message + ")");
    });
    if (channel) channel.postMessage({type: "take"});
  };
  page.whenPlaying = function (go) {
    if (tabs.held) go(); else tabs.waiting.push(go);
  };
  if (!navigator.locks) {
    // Without Web Locks (an old browser) the tabs cannot tell each other apart.
    console.log("[debug] page: this browser cannot keep a second tab from playing");
    tabs.held = true;
  } else {
    var takeOnLoad = false;
    try {
      takeOnLoad = sessionStorage.getItem(TAKE) === "1";
      sessionStorage.removeItem(TAKE);
    } catch (e) { /* no session storage: ask as a new tab does */ }
    if (takeOnLoad) takeOver(); else navigator.locks.request(LOCK, {ifAvailable: true}, hold);
    $("play-here").addEventListener("click", function () {
      if (!tabs.handedOver) { takeOver(); return; }
      // This tab played before: what it holds is older than the saves, so
      // it starts again from them.
      try { sessionStorage.setItem(TAKE, "1"); } catch (e) { /* then the new page asks once more */ }
      location.reload();
    });
    if (channel) channel.onmessage = function (e) {
      var what = e.data && e.data.type;
      if (what === "kept" && tabs.asking) {
        tabs.asking.abort();
        tabs.asking = null;
        elsewhere("The other tab cannot save its progress right now, so it plays on there.");
      }
      if (what !== "take" || !tabs.held || tabs.handing) return;
      tabs.handing = true;
      (Module.gbHandOver ? Module.gbHandOver() : Promise.resolve(true)).then(function (ok) {
        tabs.handing = false;
        if (!ok) {
          channel.postMessage({type: "kept"});
          return;
        }
        tabs.held = false;
        tabs.handedOver = true;
        elsewhere("You play in another tab now. Your progress is saved there.");
        var release = tabs.release;
        tabs.release = null;
        if (release) release();
      });
    };
  }

  // Once the game runs, every file it needs is in the browser's HTTP cache:
  // the offline copy is made from there, not downloaded a second time.
  function offlineCopy() {
    if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
    navigator.serviceWorker.register("sw.js").catch(function (e) { console.log("[debug] no offline copy: " + e.message); });
  }
})();
