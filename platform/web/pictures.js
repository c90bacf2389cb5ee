// Rasterised pictures kept in the browser's storage between loads, linked
// after saves.js (--post-js; its IDBFS pieces serve this folder too).
//
// The game keeps each picture it rasterises as a file in a folder of its
// own build (the page's glimbrook-build, a hash of the code and the assets
// the pictures come from); the folder is an IndexedDB mount of its own, read
// in before the game starts, so a second load reads the pixels back instead
// of drawing the SVG again. Other builds' folders are removed. A copy runs a
// little after the last picture stored, never with the saves' copies (each
// mount is copied on its own), and a failure only means the next load
// rasterises again.
(function () {
  "use strict";
  var COPY_AFTER_MS = 1500;
  var pictures = Module.gbPictures = {mount: null, timer: 0, busy: false, again: false};

  var why = function (e) { return e ? (e.message || String(e)) : "no reason given"; };
  var thisBuild = function () {
    var meta = document.querySelector('meta[name="glimbrook-build"]');
    var v = meta ? meta.content : "";
    return /^[0-9a-f]{6,64}$/.test(v) ? v : "dev";
  };
  var removeTree = function (path) {
    var node = FS.lookupPath(path).node;
    if (FS.isDir(node.mode)) {
      FS.readdir(path).forEach(function (name) { if (name !== "." && name !== "..") removeTree(path + "/" + name); });
      FS.rmdir(path);
    } else {
      FS.unlink(path);
    }
  };
  var note = function (key) {
    var g = window.glimbrook;
    if (g) g[key] = (g[key] || 0) + 1;
  };

  // Mounts dir, reads in what the browser holds and calls ready with this
  // build's folder under it, or "" when the browser keeps no pictures.
  Module.gbMountPictures = function (dir, ready) {
    try {
      if (!window.indexedDB) throw new Error("this browser has no IndexedDB");
      FS.mkdir(dir);
      FS.mount(IDBFS, {}, dir);
      pictures.mount = FS.lookupPath(dir).node.mount;
    } catch (e) {
      out("[debug] pictures: none kept between loads (" + why(e) + ")");
      ready("");
      return;
    }
    var started = performance.now();
    IDBFS.syncfs(pictures.mount, true, function (e) {
      if (e) {
        out("[debug] pictures: the browser's copy was not read (" + why(e) + "); they are rasterised this load");
        pictures.mount = null;
        ready("");
        return;
      }
      var mine = thisBuild(), stale = 0, kept = 0;
      FS.readdir(dir).forEach(function (name) {
        if (name === "." || name === "..") return;
        if (name === mine) {
          kept = FS.readdir(dir + "/" + name).length - 2;
          return;
        }
        removeTree(dir + "/" + name);
        stale++;
      });
      try { FS.mkdir(dir + "/" + mine); } catch (x) { /* there already */ }
      out("[debug] pictures: " + kept + " read back in " + Math.round(performance.now() - started) + " ms" +
          (stale ? ", " + stale + " older build's folder removed" : ""));
      if (stale) Module.gbPicturesChanged();
      ready(dir + "/" + mine);
    });
  };

  var copy = function () {
    pictures.timer = 0;
    if (!pictures.mount) return;
    if (pictures.busy) {
      pictures.again = true;
      return;
    }
    pictures.busy = true;
    var started = performance.now();
    IDBFS.syncfs(pictures.mount, false, function (e) {
      pictures.busy = false;
      if (e) {
        // Most likely the quota: the saves matter more, so no more copies.
        out("[debug] pictures: not kept for the next load (" + why(e) + ")");
        pictures.mount = null;
        return;
      }
      out("[debug] pictures: kept for the next load (" + Math.round(performance.now() - started) + " ms)");
      note("picturesKept");
      if (pictures.again) {
        pictures.again = false;
        Module.gbPicturesChanged();
      }
    });
  };
  // A picture stored: copied once no other came for a moment (a page's
  // pictures come together), or at once when the page is hidden.
  Module.gbPicturesChanged = function () {
    if (!pictures.mount) return;
    clearTimeout(pictures.timer);
    pictures.timer = setTimeout(copy, COPY_AFTER_MS);
  };
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden" && pictures.timer) {
      clearTimeout(pictures.timer);
      copy();
    }
  });
})();
