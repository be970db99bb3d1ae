// A label: a caption sized to its text, which names its field (controls.js
// ties the two together once both are built).
import { place } from './dom.js';

export function buildLabel(c) {
  const node = place(document.createElement('label'), c);
  node.className = 'label';
  node.id = c.name;
  node.textContent = c.caption;
  node.style.width = 'auto';  // sized to its text
  return node;
}
