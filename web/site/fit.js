// The window's scale and place on the screen, worked out before the first
// paint. A classic script, not a module: web/tools/finish_site.mjs puts it
// inline into index.html right after the window's frame, so that the frame
// shown while the module loads already stands where, and at the size, the
// window will stand (no layout shift when the window takes over). It leaves
// window.torvikFit, which places the frame again and returns the scale;
// scaling.js calls it whenever the room changes.
//
// Without browser zoom the window is as large as the page's room allows: at
// least at its own size (1×) on a desktop, larger on a large screen, and
// whole, though smaller, on a touch screen too small for it, where the
// fingers zoom in. Browser zoom enlarges it in proportion: the scale in CSS
// pixels stays what it was at the zoom the page opened with, and the page
// scrolls where the window no longer fits. On a desktop a room smaller than
// the window keeps 1× and scrolls.
(function () {
  'use strict';
  // A scale this much below the room's is still taken at whole device pixels a
  // layout pixel, where the pixel art is sharpest; otherwise the room's scale,
  // the pictures drawn nearest-neighbour.
  var WholePixelsShare = 0.9;

  var touchScreen = window.matchMedia ? window.matchMedia('(pointer: coarse)') : { matches: false };

  // Browser zoom since the page opened, and the room and ratio of the last
  // fit. Zoom changes the ratio and the room in CSS pixels together, leaving
  // the room in device pixels as it was; a ratio that changes alone is
  // another screen, not zoom.
  var zoom = 1;
  var last = null;

  function followZoom(room, dpr) {
    if (last && dpr !== last.dpr) {
      var same = function (a, b) { return Math.abs(a * dpr - b * last.dpr) <= dpr + last.dpr; };
      if (same(room.width, last.width) && same(room.height, last.height)) zoom *= dpr / last.dpr;
    }
    last = { width: room.width, height: room.height, dpr: dpr };
  }

  // The scale for a room of width × height CSS pixels, for a window of w × h
  // layout pixels, at dpr device pixels a CSS pixel; on a touch screen (touch)
  // the window may be smaller than 1×.
  function chooseScale(room, w, h, dpr, touch) {
    var fits = Math.min(room.width / w, room.height / h);
    var least = touch ? Math.min(1, fits) : 1;
    var wanted = Math.max(least, fits);
    var whole = Math.floor(wanted * dpr + 1e-9) / dpr;
    return whole >= least && whole >= wanted * WholePixelsShare ? whole : wanted;
  }

  // The room: the layout viewport, which neither a finger's zoom nor a
  // phone's address bar changes, measured without scroll bars and before
  // anything of the window can have widened it (innerWidth can have: a
  // phone's browser lays a page wider than its screen out wider).
  function measureRoom() {
    var root = document.documentElement;
    root.style.overflow = 'hidden';
    return { width: root.clientWidth, height: root.clientHeight };
  }

  // The window's outer size in layout pixels, as its style gives it (the
  // frame's before the module has built the window, the window's after):
  // read from the style, not from a layout, which before the first paint would
  // lay out the frame's text here, in the task that parses the page.
  function windowSize() {
    var style = getComputedStyle(document.documentElement);
    return { w: parseFloat(style.getPropertyValue('--window-width')), h: parseFloat(style.getPropertyValue('--window-height')) };
  }

  function fit() {
    var form = document.getElementById('Form1');
    var size = windowSize(), w = size.w, h = size.h;
    var dpr = window.devicePixelRatio || 1;
    var room = measureRoom();
    followZoom(room, dpr);
    // Chosen as at the opening zoom, so that zoom enlarges exactly in proportion.
    var css = chooseScale({ width: room.width * zoom, height: room.height * zoom }, w, h, dpr / zoom, touchScreen.matches);
    form.style.transform = 'scale(' + css + ')';
    var width = w * css, height = h * css;
    var stage = document.getElementById('stage');
    stage.style.width = width + 'px';
    stage.style.height = height + 'px';
    stage.style.left = Math.max(0, Math.floor((room.width - width) / 2)) + 'px';
    stage.style.top = Math.max(0, Math.floor((room.height - height) / 2)) + 'px';
    // Scroll bars only where the window does not fit.
    document.documentElement.style.overflow = width > room.width + 0.5 || height > room.height + 0.5 ? 'auto' : 'hidden';
    stage.style.display = 'block';  // placed: it may show
    return css;
  }

  window.torvikFit = fit;
  fit();
})();
