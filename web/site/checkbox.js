// Check boxes: each a row of its caption and its box, and the places of
// the rows in a column, moved apart where they stand too close for a pointer.
import { place } from './dom.js';
import { module } from './state.js';

// Check boxes one above the other stand at least this far apart, centre to
// centre (px), so that each box takes a pointer on its own (24 px is the
// least target, or room around one, people can hit reliably).
const CheckBoxSpacing = 24;

// The controls where the page shows them: the layout's places, with one
// change for fingers and pointers: check boxes in a column closer together
// than CheckBoxSpacing are moved apart, each by half of what is missing. (On a
// touch screen targets.js moves some controls further for the scale.)
export function spacedChecks(controls) {
  const placed = controls.map((c) => ({ ...c }));
  const boxes = placed.filter((c) => c.kind === module.TControlKind.CheckBox).sort((a, b) => a.top - b.top);
  for (let i = 1; i < boxes.length; ++i) {
    const upper = boxes[i - 1], lower = boxes[i];
    const missing = CheckBoxSpacing - (lower.top + lower.height / 2 - upper.top - upper.height / 2);
    if (upper.left !== lower.left || missing <= 0) continue;
    upper.top -= Math.floor(missing / 2);
    lower.top += Math.ceil(missing / 2);
  }
  return placed;
}

export function buildCheck(c) {
  const node = place(document.createElement('label'), c);
  node.className = 'check';
  const caption = document.createElement('span');
  caption.textContent = c.caption;
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.id = c.name;
  box.checked = c.checked;
  box.dataset.control = c.name;
  box.setAttribute('aria-description', c.ownHint);
  node.append(caption, box);
  node.removeAttribute('id');
  return node;
}
