// Put first in the page by the test server: a browser that refuses storage,
// as a private window does: opening IndexedDB throws.
(function () {
  "use strict";
  // On the prototype: WebKit may drop a property set on the indexedDB
  // object itself, whose wrapper it makes anew after a garbage collection.
  Object.defineProperty(IDBFactory.prototype, "open", {
    configurable: true,
    value: function () {
      throw new DOMException("A mutation operation was attempted on a database that did not allow mutations.", "InvalidStateError");
    }
  });
})();
