// Hints: after the mouse has rested on a control for the layout's
// hintShowMs, its hint (or the window's, as the module's hintFor says) shows
// near the pointer, for hintHideMs. Not for a finger, not during a drag, not
// over the open menu.
import { byId, controlAt } from './dom.js';
import { scale } from './scaling.js';
import { layout, module, underway } from './state.js';

// The hint's top edge stands this far below the pointer (CSS px at scale 1).
const PointerGap = 20;

const hint = { control: null, showTimer: 0, hideTimer: 0, x: 0, y: 0 };

function hintMove(e) {
  if (e.pointerType === 'touch' || underway.drag) return;
  hint.x = e.clientX;
  hint.y = e.clientY;
  const control = byId('Form1').contains(e.target) ? controlAt(e.target) || 'Form1' : null;
  if (control === hint.control) return;
  hideHint();
  hint.control = control;
  if (control && !underway.menu) hint.showTimer = setTimeout(showHint, layout.hintShowMs);
}

function showHint() {
  const node = byId('hint');
  node.textContent = module.hintFor(hint.control);
  node.hidden = false;
  node.style.transform = 'scale(' + scale.css + ')';
  const w = node.offsetWidth * scale.css, h = node.offsetHeight * scale.css;
  node.style.left = Math.max(0, Math.min(hint.x, innerWidth - w)) + 'px';
  node.style.top = Math.max(0, Math.min(hint.y + PointerGap * scale.css, innerHeight - h)) + 'px';
  hint.hideTimer = setTimeout(() => { byId('hint').hidden = true; }, layout.hintHideMs);
}

export function hideHint() {
  clearTimeout(hint.showTimer);
  clearTimeout(hint.hideTimer);
  byId('hint').hidden = true;
}

// The pointer's moves pick the control; a press or leaving the window hides the hint.
export function listenForHints() {
  window.addEventListener('pointermove', hintMove, true);
  window.addEventListener('pointerdown', hideHint, true);
  byId('Form1').addEventListener('pointerleave', () => { hideHint(); hint.control = null; });
}
