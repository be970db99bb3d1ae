// Touch targets: on a touch screen the two icons and the check boxes (their
// rows, caption and box) take a finger on an area of at least TouchTarget CSS
// pixels a side around their pictures, where the window has the room: an
// invisible area that grows from the control, all of them at the same pace,
// until it is large enough or meets another control, another target's area
// or the window's edge. The pictures are drawn as before.
import { scale } from './scaling.js';
import { elements, layout, module } from './state.js';

export const TouchTarget = 44;  // CSS px
const Step = 0.25;       // layout px a side grows at a time

const targets = [];  // { node, core, area, hit }

// Called once the window is built: the controls whose areas grow.
export function buildTouchTargets() {
  const kind = module.TControlKind;
  for (const c of layout.controls) {
    let node = null;
    if (c.kind === kind.Image && c.dragAutomatic) node = elements[c.name];
    else if (c.kind === kind.CheckBox) node = elements[c.name].parentNode;  // the row's label
    if (!node) continue;
    const hit = document.createElement('span');
    hit.className = 'hit';
    hit.setAttribute('aria-hidden', 'true');
    node.appendChild(hit);
    targets.push({ node, hit });
  }
}

const box = (node) => {
  const left = node.offsetLeft, top = node.offsetTop;
  return { left, top, right: left + node.offsetWidth, bottom: top + node.offsetHeight };
};
const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// The areas at the window's present scale, in layout pixels of the client.
export function placeTouchTargets() {
  if (!targets.length) return;
  const client = targets[0].node.offsetParent;
  const bounds = { left: 0, top: 0, right: client.clientWidth, bottom: client.clientHeight };
  const cores = new Set(targets.map((t) => t.node));
  const obstacles = [...client.children].filter((n) => !cores.has(n) && n.offsetWidth).map(box);
  for (const t of targets) {
    t.core = box(t.node);
    t.area = { ...t.core };
  }
  const side = TouchTarget / scale.css;
  const free = (t, area) => area.left >= bounds.left && area.top >= bounds.top && area.right <= bounds.right &&
    area.bottom <= bounds.bottom && !obstacles.some((o) => overlaps(area, o)) &&
    !targets.some((other) => other !== t && overlaps(area, other.area));
  const sides = [['left', -Step, 'right'], ['right', Step, 'left'], ['top', -Step, 'bottom'], ['bottom', Step, 'top']];
  for (let grown = true; grown;) {
    grown = false;
    for (const t of targets) {
      for (const [edge, step, opposite] of sides) {
        if (Math.abs(t.area[edge] - t.area[opposite]) >= side) continue;
        const next = { ...t.area, [edge]: t.area[edge] + step };
        if (!free(t, next)) continue;
        t.area = next;
        grown = true;
      }
    }
  }
  for (const t of targets) {
    const s = t.hit.style;
    s.left = t.area.left - t.core.left + 'px';
    s.top = t.area.top - t.core.top + 'px';
    s.width = t.area.right - t.area.left + 'px';
    s.height = t.area.bottom - t.area.top + 'px';
  }
}
