// Put first in the page by the test server: keeps every console line and
// uncaught error of the page in window.__engineLog for a driver that cannot
// read the console itself (WebKit under WebDriver).
(function () {
  "use strict";
  var log = window.__engineLog = [];
  ["log", "info", "warn", "error", "debug"].forEach(function (level) {
    var real = console[level];
    console[level] = function () {
      try { (window.__engineLog || log).push(Array.prototype.map.call(arguments, String).join(" ")); } catch (e) { /* keep logging */ }
      return real.apply(console, arguments);
    };
  });
  window.addEventListener("error", function (e) {
    if (e instanceof ErrorEvent) (window.__engineLog || log).push("[pageerror] " + e.message);
  }, true);
  window.addEventListener("unhandledrejection", function (e) {
    (window.__engineLog || log).push("[pageerror] " + (e.reason && e.reason.message ? e.reason.message : String(e.reason)));
  });
})();
