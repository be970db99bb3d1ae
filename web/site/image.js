// The images: the particles' icons to drag from (or to place from the
// keyboard), and the field they are dropped on.
import { paintRgba, place } from './dom.js';
import { beginDrag } from './drag.js';
import { listenForPlacing } from './placing.js';
import { field, module } from './state.js';

// An icon to drag from, or the field.
export function buildImage(c) {
  const box = place(document.createElement('div'), c);
  const canvas = document.createElement('canvas');
  canvas.className = 'pixels';
  box.appendChild(canvas);
  box.setAttribute('role', 'img');
  box.setAttribute('aria-label', c.accessibleName);
  if (c.picture) {
    paintRgba(canvas, module.picture(c.picture));
    canvas.style.width = canvas.width + 'px';
    canvas.style.height = canvas.height + 'px';
  } else {
    canvas.width = c.width;
    canvas.height = c.height;
  }
  box.className = c.dragAutomatic ? 'icon' : 'field';
  box.id = c.name;
  if (c.dragAutomatic) {
    box.addEventListener('pointerdown', (e) => beginDrag(e, c.name, canvas));
    listenForPlacing(box, c.name);
  } else {
    Object.assign(field, { box, canvas, width: c.width, height: c.height, name: c.accessibleName });
  }
  return box;
}
