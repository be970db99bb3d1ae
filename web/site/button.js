// The start/stop button (the window's default button): its glyph from the
// module's strip, shown pressed while held down, a click that goes to the
// module, and, for assistive technology, pressed (aria-pressed) while the
// simulation runs, as the module tells it (view.showRunning).
import { paintRgba, place } from './dom.js';
import { module } from './state.js';

// How long Enter shows the default button pressed down before it clicks (ms).
const PressShownMs = 80;

export const button = { name: '', node: null, canvas: null, down: false, pointer: null, glyphs: [] };

export function buildButton(c) {
  const node = place(document.createElement('button'), c);
  node.type = 'button';
  node.className = 'button';
  node.id = c.name;
  node.setAttribute('aria-label', c.accessibleName);
  const canvas = document.createElement('canvas');
  canvas.className = 'pixels';
  node.appendChild(canvas);
  for (let i = 0; i < c.numGlyphs; ++i) button.glyphs.push(module.glyph(i));
  button.name = c.name;
  button.node = node;
  button.canvas = canvas;
  node.addEventListener('click', () => module.click(c.name));
  node.addEventListener('pointerdown', (e) => {
    if (e.button !== 0) return;
    button.pointer = e.pointerId;
    node.setPointerCapture(e.pointerId);
    setDown(true);
  });
  const inside = (e) => {
    const r = node.getBoundingClientRect();
    return e.clientX >= r.left && e.clientX < r.right && e.clientY >= r.top && e.clientY < r.bottom;
  };
  node.addEventListener('pointermove', (e) => { if (button.pointer === e.pointerId) setDown(inside(e)); });
  const up = (e) => { if (button.pointer === e.pointerId) { button.pointer = null; setDown(false); } };
  node.addEventListener('pointerup', up);
  node.addEventListener('pointercancel', up);
  node.addEventListener('keydown', (e) => { if (e.key === ' ') setDown(true); });
  node.addEventListener('keyup', (e) => { if (e.key === ' ') setDown(false); });
  node.addEventListener('blur', () => setDown(false));
  showGlyph();
  showRunning(false);
  return node;
}

// Whether the simulation runs (TButtonControl::ShowRunning).
export function showRunning(running) {
  const pressed = running ? 'true' : 'false';
  if (button.node.getAttribute('aria-pressed') !== pressed) button.node.setAttribute('aria-pressed', pressed);
}

function setDown(down) {
  if (button.down === down) return;
  button.down = down;
  button.node.classList.toggle('down', down);
  showGlyph();
}

function showGlyph() {
  const index = module.glyphIndex(!button.node.disabled, button.down);
  paintRgba(button.canvas, button.glyphs[index]);
}

// The button as the default button: pressed down for a moment, then clicked.
export function pressButton() {
  setDown(true);
  setTimeout(() => setDown(false), PressShownMs);
  module.click(button.name);
}
