// The window's size on the screen.
import { byId } from './dom.js';

// CSS pixels a layout pixel; the hint, the menu and a dragged icon are drawn
// at the same scale.
export const scale = { css: 1 };

// The window at a whole number of device pixels per layout pixel, as large
// as the screen takes, so that the pixel art stays sharp.
export function fit() {
  const form = byId('Form1');
  const w = form.offsetWidth, h = form.offsetHeight;
  const dpr = window.devicePixelRatio || 1;
  const room = Math.min(innerWidth / w, innerHeight / h);
  const device = Math.max(1, Math.floor(room * dpr));
  scale.css = device / dpr;
  form.style.transform = 'scale(' + scale.css + ')';
  const stage = byId('stage');
  stage.style.left = Math.max(0, Math.floor((innerWidth - w * scale.css) / 2)) + 'px';
  stage.style.top = Math.max(0, Math.floor((innerHeight - h * scale.css) / 2)) + 'px';
}
