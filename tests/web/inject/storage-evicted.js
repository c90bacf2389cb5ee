// Put first in the page by the test server: storage that opens and then
// fails, as when the browser has evicted the site's data or is over its
// limit: the open request ends in an error event.
(function () {
  "use strict";
  // On the prototype: WebKit may drop a property set on the indexedDB
  // object itself, whose wrapper it makes anew after a garbage collection.
  Object.defineProperty(IDBFactory.prototype, "open", {
    configurable: true,
    value: function () {
      var request = {result: undefined, error: new DOMException("The operation failed for reasons unrelated to the database itself.", "UnknownError")};
      setTimeout(function () { if (request.onerror) request.onerror({target: request, preventDefault: function () {}}); }, 0);
      return request;
    }
  });
})();
