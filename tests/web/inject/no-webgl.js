// Put first in the page by the test server: a browser with WebGL switched
// off, as WebKit leaves it: no WebGL context for a canvas, and no WebGL
// interface objects either.
(function () {
  "use strict";
  var real = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type) {
    if (/webgl/i.test(String(type))) return null;
    return real.apply(this, arguments);
  };
  delete window.WebGLRenderingContext;
  delete window.WebGL2RenderingContext;
})();
