// Touch targets: on a touch screen every control a finger uses takes a tap
// anywhere within Reach CSS px of its centre, LargeReach from FingerScale on
// (a tablet on its side), and more where the window has the room. The two
// icons, the check boxes (their rows: caption and box) and the button get an
// invisible area (a .hit element inside them, above the other controls):
//  - first the reach around the control's centre (for a check box around
//    both the box's and its row's centre), which may lie over the edge of
//    another control that is not a target;
//  - then it grows, all of them at the same pace, towards TouchTarget CSS px
//    a side, until it meets another control, another target's area or the
//    edge of the room.
// Where the reaches of two targets would overlap, controls move, as little
// as the scale asks and only on a touch screen, from the places the window
// was built with: the icons apart (the electron's to the right as far as the
// sheet lets it, the positron's to the left), the check boxes apart and down
// into the window's last pixels, and then, if still short, the controls
// stacked above them up, the space taken from the widest gaps between them
// first. The pictures are drawn as before. The pop-up menu's items and the
// report's OK take their size from fingerReach (menu.js, torvik.css).
import { byId } from './dom.js';
import { scale } from './scaling.js';
import { elements, layout, module } from './state.js';

export const TouchTarget = 44;  // CSS px
const Reach = 12;               // CSS px from a control's centre that take a tap
const LargeReach = 22;          // the same from FingerScale on
const FingerScale = 1.5;
// CSS px beyond the reach: a tap at the reach stays this far from another
// control, which a browser that moves a tap to the nearest control that takes
// one (Chromium on a touch screen, by 3 to 4 px measured) would give it.
const Spare = 4.5;
const LeastGap = 1;             // px kept between controls moved up for the check boxes
// A small target's circle (CSS px, its diameter): no other target may come
// within it, nor another small target's circle (WCAG 2.5.8). The input fields,
// 20 px tall, are small targets on a phone; they keep their centres this far
// apart, and a little more for the rounding of their places.
const Circle = 24;
const CircleMargin = 0.5;
const isField = (node) => node.tagName === 'INPUT';
const Step = 0.25;              // layout px a side grows at a time

const touchScreen = window.matchMedia ? window.matchMedia('(pointer: coarse)') : { matches: false };

// CSS px around a control's centre that must take a finger at the present
// scale, 0 without a touch screen.
export const fingerReach = () => (touchScreen.matches ? (scale.css >= FingerScale ? LargeReach : Reach) : 0);
// The side of a target that a finger's reach asks for (CSS px), 0 without a touch screen.
export const fingerSide = () => (fingerReach() ? 2 * (fingerReach() + Spare) : 0);

const targets = [];  // { name, kind, node, hit, base: { left, top }, area }
let built = false;

// Called once the window is built: the controls that take a finger, with the
// places the window gave them.
export function buildTouchTargets() {
  const kind = module.TControlKind;
  for (const c of layout.controls) {
    let node = null, what = '';
    if (c.kind === kind.Image && c.dragAutomatic) { node = elements[c.name]; what = 'icon'; }
    else if (c.kind === kind.CheckBox) { node = elements[c.name].parentNode; what = 'check'; }  // the row's label
    else if (c.kind === kind.BitBtn) { node = elements[c.name]; what = 'button'; }
    if (!node) continue;
    const hit = document.createElement('span');
    hit.className = 'hit';
    hit.setAttribute('aria-hidden', 'true');
    node.appendChild(hit);
    targets.push({ name: c.name, kind: what, node, hit, area: null });
  }
  built = true;
}

// The window's controls: the client's children but the frame's loading text,
// which covers them while the window is built, and is no control.
const controlsIn = (client) => [...client.children].filter((n) => !n.classList.contains('loading'));

// Every control's place as built, to come back to (layout px of the client).
const basePlaces = new Map();
function rememberPlaces(client) {
  for (const n of controlsIn(client)) {
    if (!basePlaces.has(n)) basePlaces.set(n, { left: n.offsetLeft, top: n.offsetTop, width: n.style.width, height: n.style.height });
  }
}
function backToBase() {
  for (const [n, p] of basePlaces) {
    moveTo(n, p.left, p.top);
    n.style.width = p.width;
    n.style.height = p.height;
    n.style.padding = '';
  }
}

const box = (node) => {
  const left = node.offsetLeft, top = node.offsetTop;
  return { left, top, right: left + node.offsetWidth, bottom: top + node.offsetHeight };
};
// Edges that meet do not overlap, nor do those a rounding error apart.
const Touching = 0.05;
const overlaps = (a, b) => a.left < b.right - Touching && b.left < a.right - Touching && a.top < b.bottom - Touching && b.top < a.bottom - Touching;
const centreOf = (b) => ({ x: (b.left + b.right) / 2, y: (b.top + b.bottom) / 2 });
const around = (c, r) => ({ left: c.x - r, top: c.y - r, right: c.x + r, bottom: c.y + r });
const union = (a, b) => ({ left: Math.min(a.left, b.left), top: Math.min(a.top, b.top), right: Math.max(a.right, b.right), bottom: Math.max(a.bottom, b.bottom) });
const moveTo = (node, left, top) => { node.style.left = left + 'px'; node.style.top = top + 'px'; };

// The icons side by side, apart by two reaches at the least.
function spreadIcons(icons, others, r) {
  if (icons.length !== 2) return;
  const [first, second] = [...icons].sort((p, q) => box(p.node).left - box(q.node).left);
  const a = box(first.node), b = box(second.node);
  const short = 2 * r - (centreOf(b).x - centreOf(a).x);
  if (short <= 0 || a.top !== b.top) return;
  const ca = centreOf(a), cb = centreOf(b);
  const band = (o) => o.top < cb.y + r && cb.y - r < o.bottom;
  const right = others.filter((o) => o.left >= b.right && band(o));
  const left = others.filter((o) => o.right <= a.left && band(o));
  const roomRight = Math.max(0, right.length ? Math.min(...right.map((o) => o.left)) - (cb.x + r) : short);
  const roomLeft = Math.max(0, left.length ? (ca.x - r) - Math.max(...left.map((o) => o.right)) : short);
  // As much as each side has room for, the rest split; the reaches meet in the middle where both are short.
  const toRight = Math.floor(Math.min(roomRight, Math.max(short - roomLeft, short / 2)));
  const toLeft = Math.ceil(Math.min(roomLeft, short - toRight));
  moveTo(second.node, b.left + toRight, b.top);
  moveTo(first.node, a.left - toLeft, a.top);
}

// The controls stacked above a control, from the nearest up: each the lowest
// control above the one before it that shares some of its width.
function stackAbove(under, others) {
  const stack = [];
  for (;;) {
    const above = others.filter((o) => o.box.bottom <= under.top && o.box.left < under.right && under.left < o.box.right);
    if (!above.length) return stack;
    const next = above.reduce((p, q) => (q.box.bottom > p.box.bottom ? q : p));
    stack.push(next);
    under = next.box;
  }
}

// The check boxes one above the other two reaches apart, the lowest no lower
// than the window's last pixels and its reach within the room; what is short
// above them is taken from the controls stacked there.
function spreadChecks(checks, others, r, fieldPitch, clientHeight, below) {
  const column = checks.filter((t) => box(t.node).left === box(checks[0].node).left)
    .map((t) => ({ t, b: box(t.node) })).sort((p, q) => p.b.top - q.b.top);
  if (column.length < 2) return;
  const half = column[0].b.bottom - column[0].b.top;  // a row's height; its box is centred in it
  const boxHalf = (elements[column[0].t.name].offsetHeight || 13) / 2;
  const lowest = Math.min(clientHeight - boxHalf, clientHeight + below - r);
  const centres = column.map((c) => centreOf(c.b).y);
  const last = centres.length - 1;
  centres[last] = Math.min(centres[last], lowest);
  for (let i = last - 1; i >= 0; --i) centres[i] = Math.min(centres[i], centres[i + 1] - 2 * r);
  const span = { left: Math.min(...column.map((c) => c.b.left)) - r, right: Math.max(...column.map((c) => c.b.right)) + r };
  const stack = stackAbove({ top: column[0].b.top, left: span.left, right: span.right }, others);
  let missing = stack.length ? stack[0].box.bottom - (centres[0] - r) : 0;
  if (missing > 0) {
    const down = Math.max(0, Math.min(missing, lowest - centres[last]));
    for (let i = 0; i <= last; ++i) centres[i] += down;
    missing -= down;
  }
  column.forEach((c, i) => moveTo(c.t.node, c.b.left, centres[i] - half / 2));
  if (missing <= 0) return;
  // spare[i]: what the gap between stack[i] and the control above it can give.
  const spare = stack.slice(0, -1).map((s, i) => s.box.top - stack[i + 1].box.bottom - LeastGap);
  const taken = spare.map(() => 0);
  // Two input fields in the stack, one above the other, stay fieldPitch apart
  // from centre to centre at the least: what the gaps between them give is
  // bounded by that too.
  const pairs = [];
  stack.forEach((s, a) => {
    const b = stack.findIndex((o, i) => i > a && isField(o.node));
    if (isField(s.node) && b > a) pairs.push({ a, b, slack: centreOf(s.box).y - centreOf(stack[b].box).y - fieldPitch });
  });
  const takenBetween = (p) => taken.slice(p.a, p.b).reduce((x, y) => x + y, 0);
  const left = (i) => (i < 0 ? 0 : Math.min(spare[i] - taken[i], ...pairs.filter((p) => p.a <= i && i < p.b).map((p) => p.slack - takenBetween(p))));
  for (; missing > 0;) {
    const widest = spare.reduce((w, _, i) => (left(i) > left(w) ? i : w), -1);
    if (widest < 0 || left(widest) <= 0) break;  // no room left above: the reaches stay shorter
    const take = Math.min(missing, left(widest), 1);
    taken[widest] += take;
    missing -= take;
  }
  let move = taken.reduce((a, b) => a + b, 0);
  const top = stack[0].box.bottom - move;  // the stack's lowest edge, moved up
  stack.forEach((s, i) => {
    moveTo(s.node, s.box.left, s.box.top - move);
    move -= taken[i] || 0;
  });
  if (missing <= 0) return;
  // Still short: the boxes share what there is evenly, the last box's reach
  // down to the lowest's, its box itself no lower than the lowest.
  const pitch = Math.min((lowest + r - top) / column.length, (lowest - top) / (column.length - 0.5));
  column.forEach((c, i) => moveTo(c.t.node, c.b.left, top + pitch * (i + 0.5) - half / 2));
}

// The other controls than those of the given kinds of target, with their boxes.
function othersOf(client, kinds) {
  const mine = new Set(targets.filter((t) => kinds.includes(t.kind)).map((t) => t.node));
  return controlsIn(client).filter((n) => !mine.has(n) && n.offsetWidth).map((n) => ({ node: n, box: box(n) }));
}

// The first areas: the reach around the centre, for a check box around its
// box's too, within the bounds and never over another control (the side
// facing it stops at its edge).
function reachAreas(r, obstacles, bounds) {
  for (const t of targets) {
    t.core = box(t.node);
    let seed = union(t.core, around(centreOf(t.core), r));
    if (t.kind === 'check') {
      const input = elements[t.name];
      const inner = { left: t.core.left + input.offsetLeft, top: t.core.top + input.offsetTop };
      seed = union(seed, around({ x: inner.left + input.offsetWidth / 2, y: inner.top + input.offsetHeight / 2 }, r));
    }
    t.area = { left: Math.max(bounds.left, seed.left), top: Math.max(bounds.top, seed.top),
               right: Math.min(bounds.right, seed.right), bottom: Math.min(bounds.bottom, seed.bottom) };
    for (const o of obstacles) {
      if (!overlaps(t.area, o)) continue;
      const c = centreOf(t.core);
      const gaps = [['top', c.y - o.bottom, o.bottom], ['bottom', o.top - c.y, o.top], ['left', c.x - o.right, o.right], ['right', o.left - c.x, o.left]];
      const [edge, , at] = gaps.reduce((p, q) => (q[1] > p[1] ? q : p));
      t.area[edge] = at;
    }
  }
}

// Two reaches that still overlap part at the middle between the centres.
function partOverlaps() {
  for (const a of targets) {
    for (const b of targets) {
      if (a === b || !overlaps(a.area, b.area)) continue;
      const ca = centreOf(a.core), cb = centreOf(b.core);
      if (Math.abs(ca.x - cb.x) >= Math.abs(ca.y - cb.y)) {
        const mid = (ca.x + cb.x) / 2;
        if (ca.x < cb.x) a.area.right = Math.min(a.area.right, mid); else a.area.left = Math.max(a.area.left, mid);
      } else {
        const mid = (ca.y + cb.y) / 2;
        if (ca.y < cb.y) a.area.bottom = Math.min(a.area.bottom, mid); else a.area.top = Math.max(a.area.top, mid);
      }
    }
  }
}

// The strip of `step` px beyond an area's edge.
function strip(area, edge, step) {
  switch (edge) {
    case 'left': return { ...area, right: area.left, left: area.left + step };
    case 'right': return { ...area, left: area.right, right: area.right + step };
    case 'top': return { ...area, bottom: area.top, top: area.top + step };
    default: return { ...area, top: area.bottom, bottom: area.bottom + step };
  }
}

// Then larger, where the window has the room: a side grows by a strip that
// meets nothing, all the areas at the same pace, up to TouchTarget a side.
function growAreas(obstacles, bounds) {
  const side = TouchTarget / scale.css;
  const free = (t, s) => s.left >= bounds.left && s.top >= bounds.top && s.right <= bounds.right && s.bottom <= bounds.bottom &&
    !obstacles.some((o) => overlaps(s, o)) && !targets.some((other) => other !== t && overlaps(s, other.area));
  const sides = [['left', -Step, 'right'], ['right', Step, 'left'], ['top', -Step, 'bottom'], ['bottom', Step, 'top']];
  for (let grown = true; grown;) {
    grown = false;
    for (const t of targets) {
      for (const [edge, step, opposite] of sides) {
        if (Math.abs(t.area[edge] - t.area[opposite]) >= side) continue;
        if (!free(t, strip(t.area, edge, step))) continue;
        t.area = { ...t.area, [edge]: t.area[edge] + step };
        grown = true;
      }
    }
  }
}

// Each target's .hit element over its area.
function showAreas() {
  for (const t of targets) {
    const s = t.hit.style;
    const [left, top] = [t.area.left - t.core.left, t.area.top - t.core.top];
    const [width, height] = [t.area.right - t.area.left, t.area.bottom - t.area.top];
    if (t.kind === 'check') {
      // A check box's row itself takes the area, its caption and box where
      // they were: a browser that moves a tap to the nearest control that
      // takes one (Chromium on a touch screen) measures a label by its own box.
      Object.assign(t.node.style, {
        left: t.area.left + 'px', top: t.area.top + 'px', width: width + 'px', height: height + 'px',
        padding: `${-top}px ${t.area.right - t.core.right + 1}px ${t.area.bottom - t.core.bottom}px ${-left}px`,
      });
      Object.assign(s, { left: '0px', top: '0px', width: width + 'px', height: height + 'px' });
    } else {
      Object.assign(s, { left: left + 'px', top: top + 'px', width: width + 'px', height: height + 'px' });
    }
  }
}

// The areas at the window's present scale, in layout pixels of the client.
export function placeTouchTargets() {
  if (!built || !targets.length) return;
  const client = targets[0].node.offsetParent;
  rememberPlaces(client);
  backToBase();
  const reach = fingerReach();
  if (!reach) return;  // no touch screen: the areas are not shown (torvik.css)
  const r = (reach + Spare) / scale.css;
  // Room under the window on the page, which a check box's reach may take.
  const room = document.documentElement.clientHeight;
  const below = Math.max(0, Math.floor((room - byId('Form1').getBoundingClientRect().bottom) / scale.css));
  spreadIcons(targets.filter((t) => t.kind === 'icon'), othersOf(client, ['icon']).map((o) => o.box), r);
  spreadChecks(targets.filter((t) => t.kind === 'check'), othersOf(client, ['check']), r, (Circle + CircleMargin) / scale.css,
               client.clientHeight, below);

  const obstacles = othersOf(client, ['icon', 'check', 'button']).map((o) => o.box);
  const bounds = { left: 0, top: 0, right: client.clientWidth, bottom: client.clientHeight + below };
  reachAreas(r, obstacles, bounds);
  partOverlaps();
  growAreas(obstacles, bounds);
  showAreas();
}
