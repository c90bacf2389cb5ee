// Saves in the browser, linked into glimbrook.js after emscripten's own
// code (--post-js), so FS, IDBFS and Browser are in reach.
//
// The save folder lives in memory (MEMFS): the store writes its file there,
// and that file is the truth the game plays from. After each committed write
// the folder is copied to IndexedDB (IDBFS), whole files at a time, in one
// transaction. A copy that fails keeps everything in memory and is tried
// again: at the next write, when the page is hidden, and on a timer, so a
// browser that finds space again gets the whole progress.
//
// Emscripten's IDBFS (3.1.6) loses failures: its write transaction listens
// only for "error" and "complete", and a full quota ends the transaction with
// "abort" alone, so the callback never came and the flush stayed busy for the
// rest of the page's life; its handlers read the error from `this` in arrow
// functions, which is never the request; and it keeps a connection the
// browser has closed (site storage cleared), so every later copy fails. The
// two IDBFS pieces below replace those: every end of the transaction is
// heard, a failure anywhere aborts it (the files go in together or not at
// all), and a closed connection is dropped and reopened, which makes the
// database anew and writes the folder back into it.
(function () {
  "use strict";
  var STORE = IDBFS.DB_STORE_NAME;
  var RETRY_FIRST_MS = 2000, RETRY_MOST_MS = 30000;

  var saves = Module.gbSaves = {
    dir: null,
    persistent: false,
    dirty: false,      // a write since the last copy began
    busy: false,       // a copy is under way
    failing: false,    // the last copy failed; the folder is still in memory only
    retryMs: RETRY_FIRST_MS,
    retryTimer: 0,
    handedOver: false, // another tab plays now: this one writes nothing more
    afterCopy: [],     // run when the copy under way ends
  };

  var why = function (e) {
    if (!e) return "no reason given";
    var text = e.message || String(e);
    return e.name && text.indexOf(e.name) < 0 ? e.name + ": " + text : text;
  };
  var log = function (line) { out(line); };

  // The next copy opens the database again (making it when it is gone).
  var drop = function (name, db) {
    if (IDBFS.dbs[name] !== db) return false;
    delete IDBFS.dbs[name];
    try { db.close(); } catch (e) { /* already closed */ }
    return true;
  };
  // A connection the browser closed (site storage cleared) or that another
  // page deletes: the whole folder is written back at the next frame.
  var forget = function (name, db, reason) {
    if (!drop(name, db) || name !== saves.dir || !saves.persistent || saves.handedOver) return;
    log("[debug] saves: the browser's storage went away (" + reason + "); this tab's progress is written back at the next copy");
    saves.dirty = true;
  };

  IDBFS.getDB = function (name, callback) {
    var cached = IDBFS.dbs[name];
    if (cached) return callback(null, cached);
    var req;
    try {
      req = IDBFS.indexedDB().open(name, IDBFS.DB_VERSION);
    } catch (e) {
      return callback(e);
    }
    req.onupgradeneeded = function () {
      var db = req.result;
      var files = db.objectStoreNames.contains(STORE) ? req.transaction.objectStore(STORE) : db.createObjectStore(STORE);
      if (!files.indexNames.contains("timestamp")) files.createIndex("timestamp", "timestamp", {unique: false});
    };
    req.onsuccess = function () {
      var db = req.result;
      db.onclose = function () { forget(name, db, "closed by the browser"); };
      db.onversionchange = function () { forget(name, db, "deleted"); };
      IDBFS.dbs[name] = db;
      callback(null, db);
    };
    req.onerror = function (e) {
      e.preventDefault();
      callback(req.error || new Error("the browser refused to open its storage"));
    };
  };

  // Copies what differs from src to dst ("local" is the folder, "remote"
  // the database) and calls back exactly once.
  IDBFS.reconcile = function (src, dst, callback) {
    var create = [], remove = [];
    Object.keys(src.entries).forEach(function (path) {
      var there = dst.entries[path];
      if (!there || src.entries[path].timestamp.getTime() !== there.timestamp.getTime()) create.push(path);
    });
    Object.keys(dst.entries).forEach(function (path) {
      if (!src.entries[path]) remove.push(path);
    });
    if (!create.length && !remove.length) return callback(null);

    var settled = false, failure = null, tx;
    var finish = function (e) {
      if (settled) return;
      settled = true;
      callback(e);
    };
    try {
      tx = (src.type === "remote" ? src.db : dst.db).transaction([STORE], "readwrite");
    } catch (e) {
      return finish(e);
    }
    var fail = function (e) {
      if (!failure) failure = e || new Error("the browser's storage failed");
      try { tx.abort(); } catch (x) { /* ended already */ }
    };
    var step = function (e) { if (e) fail(e); };
    tx.oncomplete = function () { finish(failure); };
    tx.onabort = function () { finish(failure || tx.error || new DOMException("the browser ended the write", "AbortError")); };
    tx.onerror = function (e) {
      e.preventDefault();
      fail(e.target && e.target.error);
    };
    var store = tx.objectStore(STORE);
    // Folders before the files in them; removals files first.
    create.sort().forEach(function (path) {
      if (dst.type === "local") {
        var get = store.get(path);
        get.onsuccess = function () { IDBFS.storeLocalEntry(path, get.result, step); };
      } else {
        IDBFS.loadLocalEntry(path, function (e, entry) {
          if (e) return fail(e);
          try { store.put(entry, path); } catch (x) { fail(x); }
        });
      }
    });
    remove.sort().reverse().forEach(function (path) {
      if (dst.type === "local") IDBFS.removeLocalEntry(path, step);
      else try { store.delete(path); } catch (x) { fail(x); }
    });
  };

  // ---- the save folder: loaded once, copied after writes

  // The save folder's mount alone (FS.syncfs would copy every mount, the
  // pictures' too).
  var syncSaves = function (populate, callback) {
    var mount;
    try {
      mount = FS.lookupPath(saves.dir).node.mount;
    } catch (e) {
      return callback(e);
    }
    IDBFS.syncfs(mount, populate, callback);
  };

  var copied = function () {
    var waiting = saves.afterCopy;
    saves.afterCopy = [];
    waiting.forEach(function (f) { f(); });
  };

  var scheduleRetry = function () {
    if (saves.retryTimer || saves.handedOver) return;
    saves.retryTimer = setTimeout(function () {
      saves.retryTimer = 0;
      flush(true);
    }, saves.retryMs);
    saves.retryMs = Math.min(saves.retryMs * 2, RETRY_MOST_MS);
  };

  // Whether the browser has closed this connection: it then starts no
  // transaction.
  var connectionClosed = function (db) {
    try {
      db.transaction([STORE], "readonly");
      return false;
    } catch (x) {
      return true;
    }
  };

  // Copies the folder when anything changed (or, with always, when the last
  // copy failed too); done(error) hears how it ended.
  var flush = function (always, done) {
    if (!saves.persistent || (saves.handedOver && !done)) return done && done(null);
    if (saves.busy) {
      if (done) saves.afterCopy.push(function () { flush(true, done); });
      return;
    }
    if (!saves.dirty && !(always && saves.failing) && !done) return;
    saves.dirty = false;
    saves.busy = true;
    syncSaves(false, function (e) {
      saves.busy = false;
      var db = IDBFS.dbs[saves.dir];
      if (e && db && !saves.failing && connectionClosed(db)) {
        // The browser closed the connection under this copy (site storage
        // cleared), its close event perhaps still to come: the next copy, on
        // the database made again, writes everything back (done still hears
        // that this one failed).
        forget(saves.dir, db, "closed under a copy");
      } else if (e) {
        // The connection may be the trouble: the next copy opens a new one.
        if (db) drop(saves.dir, db);
        if (!saves.failing) {
          saves.failing = true;
          err("[error] saves: writing to the browser's storage failed (" + why(e) + "); progress is kept in this tab and saved when the browser takes it again");
          Module.ccall("glimbrook_notice", null, ["string"], ["Progress cannot be saved in this browser right now"]);
        }
        scheduleRetry();
      } else if (saves.failing) {
        saves.failing = false;
        saves.retryMs = RETRY_FIRST_MS;
        clearTimeout(saves.retryTimer);
        saves.retryTimer = 0;
        log("[debug] saves: the browser's storage takes writes again; everything kept meanwhile is saved");
        Module.ccall("glimbrook_notice", null, ["string"], ["Progress is saved again"]);
      }
      if (done) done(e);
      copied();
    });
  };
  Module.gbFlushSaves = flush;

  // Mounts the folder, waits until this tab may play (the page's one-tab
  // rule), loads what the browser holds and calls ready(persistent).
  Module.gbMountSaves = function (dir, ready) {
    saves.dir = dir;
    try { FS.mkdir(dir); } catch (e) { /* there already */ }
    try {
      if (!window.indexedDB) throw new Error("this browser has no IndexedDB");
      FS.mount(IDBFS, {}, dir);
    } catch (e) {
      err("[error] saves: the browser's storage cannot be used (" + why(e) + "); progress is kept in memory only");
      ready(false);
      return;
    }
    var page = Module.glimbrookPage;
    var whenPlaying = page && page.whenPlaying ? page.whenPlaying : function (go) { go(); };
    whenPlaying(function () {
      saves.busy = true;
      syncSaves(true, function (e) {
        saves.busy = false;
        copied();
        if (saves.handedOver) return;  // another tab took over while this one loaded
        if (e) {
          err("[error] saves: the browser refused its storage (" + why(e) + "); progress is kept in memory only");
          ready(false);
          return;
        }
        saves.persistent = true;
        // Phones may drop a page without unload events: hiding it copies too.
        document.addEventListener("visibilitychange", function () { if (document.visibilityState === "hidden") flush(true); });
        window.addEventListener("pagehide", function () { flush(true); });
        ready(true);
      });
    });
  };

  // Another tab asks to play: stop here, copy everything to the browser's
  // storage, then answer true. False when the copy failed: this tab then
  // plays on (the other would start from older progress).
  Module.gbHandOver = function () {
    return new Promise(function (answer) {
      var running = Browser.mainLoop.func !== null;
      saves.handedOver = true;
      if (running) Browser.mainLoop.pause();
      clearTimeout(saves.retryTimer);
      saves.retryTimer = 0;
      var sound = Module.SDL2 && Module.SDL2.audioContext;
      flush(true, function (e) {
        if (!e) {
          log("[debug] saves: handed over to another tab with everything saved");
          if (sound && sound.state === "running") sound.suspend();
          answer(true);
          return;
        }
        saves.handedOver = false;
        if (running) Browser.mainLoop.resume();
        scheduleRetry();
        answer(false);
      });
    });
  };
})();
