// The window's size on the screen.
//
// Without browser zoom the window is as large as the page's room allows: at
// least at its own size (1×) on a desktop, larger on a large screen, and
// whole, though smaller, on a touch screen too small for it, where the
// fingers zoom in. Browser zoom enlarges it in proportion: the scale in CSS
// pixels stays what it was at the zoom the page opened with, and the page
// scrolls where the window no longer fits. On a desktop a room smaller than
// the window keeps 1× and scrolls.
import { byId } from './dom.js';

// CSS pixels a layout pixel; the hint, the menu and a dragged icon are drawn
// at the same scale.
export const scale = { css: 1 };

// A scale this much below the room's is still taken at whole device pixels a
// layout pixel, where the pixel art is sharpest; otherwise the room's scale,
// the pictures drawn nearest-neighbour.
const WholePixelsShare = 0.9;

const touchScreen = window.matchMedia ? window.matchMedia('(pointer: coarse)') : { matches: false };

// Browser zoom since the page opened, and the room and ratio of the last
// fit. Zoom changes the ratio and the room in CSS pixels together, leaving the
// room in device pixels as it was; a ratio that changes alone is another
// screen, not zoom.
let zoom = 1;
let last = null;

function followZoom(room, dpr) {
  if (last && dpr !== last.dpr) {
    const same = (a, b) => Math.abs(a * dpr - b * last.dpr) <= dpr + last.dpr;
    if (same(room.width, last.width) && same(room.height, last.height)) zoom *= dpr / last.dpr;
  }
  last = { width: room.width, height: room.height, dpr };
}

// The scale for a room of width × height CSS pixels, for a window of w × h
// layout pixels, at dpr device pixels a CSS pixel; on a touch screen (touch)
// the window may be smaller than 1×.
function chooseScale(room, w, h, dpr, touch) {
  const fits = Math.min(room.width / w, room.height / h);
  const least = touch ? Math.min(1, fits) : 1;
  const wanted = Math.max(least, fits);
  const whole = Math.floor(wanted * dpr + 1e-9) / dpr;
  return whole >= least && whole >= wanted * WholePixelsShare ? whole : wanted;
}

// The room: the layout viewport, which neither a finger's zoom nor a phone's
// address bar changes, measured without scroll bars and before anything of
// the window can have widened it (innerWidth can have: a phone's browser
// lays a page wider than its screen out wider).
function measureRoom() {
  const root = document.documentElement;
  root.style.overflow = 'hidden';
  return { width: root.clientWidth, height: root.clientHeight };
}

export function fit() {
  const form = byId('Form1');
  const w = form.offsetWidth, h = form.offsetHeight;
  const dpr = window.devicePixelRatio || 1;
  const room = measureRoom();
  followZoom(room, dpr);
  // Chosen as at the opening zoom, so that zoom enlarges exactly in proportion.
  const css = chooseScale({ width: room.width * zoom, height: room.height * zoom }, w, h, dpr / zoom, touchScreen.matches);
  scale.css = css;
  form.style.transform = 'scale(' + css + ')';
  const width = w * css, height = h * css;
  const stage = byId('stage');
  stage.style.width = width + 'px';
  stage.style.height = height + 'px';
  stage.style.left = Math.max(0, Math.floor((room.width - width) / 2)) + 'px';
  stage.style.top = Math.max(0, Math.floor((room.height - height) / 2)) + 'px';
  // Scroll bars only where the window does not fit.
  document.documentElement.style.overflow = width > room.width + 0.5 || height > room.height + 0.5 ? 'auto' : 'hidden';
}

// Fits again when the room changes (a window's size, turning a tablet, browser
// zoom) or the ratio does (another screen, zoom again).
export function keepFitting(refit) {
  window.addEventListener('resize', refit);
  const watchRatio = () => {
    if (!window.matchMedia) return;
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => { refit(); watchRatio(); }, { once: true });
  };
  watchRatio();
}
