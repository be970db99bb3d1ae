// Dragging the particles: a press on an icon starts a drag at once, with a
// mouse, a pen or a finger; a copy of the icon follows the pointer, and the
// module is asked over the field (TDragState) whether it takes the drop.
// The copy's top left corner is the point dragged: under the mouse or the pen
// at the pointer, for a finger above and to the left of it, where the finger
// does not hide it.
import { hideHint } from './hints.js';
import { scale } from './scaling.js';
import { elements, field, module, underway } from './state.js';

let drag = null;  // { source, pointer, node, ghost, finger, over, accept, unlisten } while a drag is on (underway.drag)

// CSS px between a finger and the copy's lower right corner, across and down:
// the copy stays wholly outside the 40×40 px a fingertip covers.
const FingerGap = 24;

// The point dragged, on the screen, for where the pointer is.
function draggedPoint(e) {
  if (!drag.finger) return { clientX: e.clientX, clientY: e.clientY };
  return { clientX: e.clientX - FingerGap - drag.ghost.width * scale.css, clientY: e.clientY - FingerGap - drag.ghost.height * scale.css };
}

// A point on the screen in the field's pixels, and whether it lies on the field.
function fieldPoint(e) {
  const r = field.box.getBoundingClientRect();
  const x = Math.floor((e.clientX - r.left) * field.width / r.width);
  const y = Math.floor((e.clientY - r.top) * field.height / r.height);
  return { x, y, inside: x >= 0 && y >= 0 && x < field.width && y < field.height };
}

export function beginDrag(e, source, canvas) {
  if (e.button !== 0 || drag) return;
  e.preventDefault();
  hideHint();
  const node = elements[source];
  node.setPointerCapture(e.pointerId);
  const ghost = document.createElement('canvas');
  ghost.className = 'dragghost pixels';
  ghost.width = canvas.width;
  ghost.height = canvas.height;
  ghost.getContext('2d').drawImage(canvas, 0, 0);
  ghost.style.transform = 'scale(' + scale.css + ')';
  document.body.appendChild(ghost);
  const d = { source, pointer: e.pointerId, node, ghost, finger: e.pointerType === 'touch', over: false, accept: false, unlisten: null };
  const move = (ev) => { if (ev.pointerId === d.pointer) dragMove(ev); };
  const end = (ev) => { if (ev.pointerId === d.pointer) dragEnd(ev, ev.type === 'pointerup'); };
  // The drag's listeners and its hold on the pointer go with the drag, however it ends.
  const types = { pointermove: move, pointerup: end, pointercancel: end, lostpointercapture: end };
  for (const type in types) node.addEventListener(type, types[type]);
  d.unlisten = () => {
    for (const type in types) node.removeEventListener(type, types[type]);
    if (node.hasPointerCapture(d.pointer)) node.releasePointerCapture(d.pointer);
  };
  drag = d;
  underway.drag = true;
  dragMove(e);
}

function dragMove(e) {
  const state = module.TDragState;
  const at = draggedPoint(e);
  drag.ghost.style.left = at.clientX + 'px';
  drag.ghost.style.top = at.clientY + 'px';
  const p = fieldPoint(at);
  if (p.inside) {
    drag.accept = module.dragOver(drag.source, p.x, p.y, drag.over ? state.dsDragMove : state.dsDragEnter);
    drag.over = true;
  } else if (drag.over) {
    module.dragOver(drag.source, p.x, p.y, state.dsDragLeave);
    drag.over = false;
    drag.accept = false;
  }
  const cursor = drag.over ? (drag.accept ? 'copy' : 'no-drop') : 'no-drop';
  drag.node.style.cursor = cursor;
}

// The page's side of a drag ends: the copy of the icon goes, the cursor is the icon's again.
function stopDrag() {
  const d = drag;
  drag = null;
  underway.drag = false;
  d.unlisten();
  d.ghost.remove();
  d.node.style.cursor = '';
  return d;
}

function dragEnd(e, released) {
  const state = module.TDragState;
  const p = fieldPoint(draggedPoint(e));
  const d = stopDrag();
  if (!released || !p.inside) {
    if (d.over) module.dragOver(d.source, p.x, p.y, state.dsDragLeave);
    return;
  }
  // Asked once more at the release; the drop follows only if accepted.
  if (module.dragOver(d.source, p.x, p.y, state.dsDragMove)) module.dragDrop(d.source, p.x, p.y);
}

// A drag in progress ends without a word to the module, as it does on the
// desktop when a report takes the mouse.
export function cancelDrag() {
  if (drag) stopDrag();
}
