// Put first in the page by the test server: the browser's storage quota
// reached, switched on and off by the test through window.gbTestQuota.full.
// While it is full, a write transaction ends as Chromium ends one over its
// quota: its requests never fail one by one, the transaction is aborted with
// a QuotaExceededError and only its "abort" event fires (no "error", no
// "complete").
(function () {
  "use strict";
  var quota = window.gbTestQuota = {full: false, aborted: 0};
  var doomed = new WeakSet();
  var over = function (tx) {
    if (doomed.has(tx)) return;
    doomed.add(tx);
    quota.aborted++;
    var error = new DOMException("The quota has been exceeded.", "QuotaExceededError");
    Object.defineProperty(tx, "error", {configurable: true, get: function () { return error; }});
    tx.abort();
  };
  // A request on a doomed transaction: nothing is written, nothing is heard.
  var silent = function (tx) { return {transaction: tx, readyState: "pending", result: undefined, error: null}; };
  ["put", "add", "delete"].forEach(function (name) {
    var real = IDBObjectStore.prototype[name];
    Object.defineProperty(IDBObjectStore.prototype, name, {
      configurable: true,
      value: function () {
        var tx = this.transaction;
        if (!quota.full && !doomed.has(tx)) return real.apply(this, arguments);
        over(tx);
        return silent(tx);
      }
    });
  });
})();
