// The window's elements, built from the layout the module gives: the frame
// with its title bar, then each control at its place, in the tab order. The
// sheet, the button and the pop-up menu are built by their own parts; each
// control's element is registered here (state.js's elements), by its id,
// which is the control's name.
import { buildButton } from './button.js';
import { byId, paintRgba, place } from './dom.js';
import { beginDrag } from './drag.js';
import { buildMenu } from './menu.js';
import { listenForPlacing } from './placing.js';
import { buildGrid } from './sheet.js';
import { elements, field, layout, module } from './state.js';
import { TouchTarget } from './targets.js';

// Check boxes one above the other stand at least this far apart, centre to
// centre (px), so that each box takes a pointer on its own (24 px is the
// least target, or room around one, people can hit reliably).
const CheckBoxSpacing = 24;

// On a touch screen at this scale or more (a 1024×768 tablet, a Chromebook)
// the check boxes' rows are tall enough for a finger (targets.js).
const FingerScale = 1.5;
// Controls moved up to give the check boxes that room keep at least this
// much space between them (px).
const LeastGap = 3;

// The controls where the page shows them: the layout's places, with two
// changes for fingers and pointers.
//  - Check boxes in a column closer together than CheckBoxSpacing are moved
//    apart, each by half of what is missing.
//  - The column of check boxes gets rows of TouchTarget CSS px at
//    FingerScale: each box its half of the space between the boxes, the
//    upper box the space up to the control above it, the lower box the space
//    down to the window's bottom edge. Where that space is short, the boxes
//    move up to the bottom edge, and the controls stacked above them move up
//    by as little as gives the room, the space taken from the widest gaps
//    between them first.
function pagePlaces(controls, clientHeight) {
  const placed = controls.map((c) => ({ ...c }));
  const boxes = placed.filter((c) => c.kind === module.TControlKind.CheckBox).sort((a, b) => a.top - b.top);
  for (let i = 1; i < boxes.length; ++i) {
    const upper = boxes[i - 1], lower = boxes[i];
    const missing = CheckBoxSpacing - (lower.top + lower.height / 2 - upper.top - upper.height / 2);
    if (upper.left !== lower.left || missing <= 0) continue;
    upper.top -= Math.floor(missing / 2);
    lower.top += Math.ceil(missing / 2);
  }
  const column = boxes.filter((c) => c.left === boxes[0]?.left);
  if (column.length >= 2) makeRoomForFingers(placed, column, clientHeight);
  return placed;
}

function makeRoomForFingers(placed, column, clientHeight) {
  const row = TouchTarget / FingerScale;
  const bottom = (c) => c.top + c.height;
  const [first, second] = column, [beforeLast, last] = column.slice(-2);
  const below = (bottom(beforeLast) + last.top) / 2 + row - clientHeight;
  if (below > 0) for (const c of column) c.top -= Math.ceil(below);
  // The controls stacked above the column, from the nearest up: each the
  // lowest control above the one before it that shares some of its width.
  const stack = [];
  const others = placed.filter((c) => !column.includes(c));
  for (let under = first; ;) {
    const above = others.filter((c) => bottom(c) <= under.top && c.left < under.left + under.width && under.left < c.left + c.width);
    if (!above.length) break;
    under = above.reduce((a, b) => (bottom(b) > bottom(a) ? b : a));
    stack.push(under);
  }
  if (!stack.length) return;
  let missing = Math.ceil(bottom(stack[0]) - ((bottom(first) + second.top) / 2 - row));
  // spare[i]: what the gap between stack[i] and the control above it can give.
  const spare = stack.slice(0, -1).map((c, i) => c.top - bottom(stack[i + 1]) - LeastGap);
  const taken = spare.map(() => 0);
  const left = (i) => (i < 0 ? 0 : spare[i] - taken[i]);
  for (; missing > 0; --missing) {
    const widest = spare.reduce((w, _, i) => (left(i) > left(w) ? i : w), -1);
    if (widest < 0) break;  // no room left above: the rows stay shorter
    ++taken[widest];
  }
  let move = taken.reduce((a, b) => a + b, 0);
  stack.forEach((c, i) => {
    c.top -= move;
    move -= taken[i] || 0;
  });
}

// What the style takes from the module: the window's colour, the title bar's
// height, the sheet's text inset. torvik.css holds the same figures for the
// frame shown while the module loads (tests/web checks that they agree).
function styleFromModule() {
  const root = document.documentElement.style;
  root.setProperty('--face', module.WindowColor);
  root.setProperty('--title-bar-height', module.TitleBarHeight + 'px');
  root.setProperty('--sheet-text-inset', module.SheetTextInset + 'px');
}

// The most a piece of the building takes before it lets the browser have
// the main thread (ms; four times as long on a slow phone).
const StepMs = 4;

// Builds the window's elements in pieces, awaiting pause() between them.
export async function build(pause) {
  styleFromModule();
  const client = byId('client');
  const form = byId('Form1');
  const clientHeight = Math.max(layout.clientMinHeight, layout.height - module.TitleBarHeight);
  const clientWidth = Math.max(layout.clientMinWidth, layout.width);
  form.style.width = clientWidth + 'px';
  form.style.height = clientHeight + module.TitleBarHeight + 'px';
  client.style.width = clientWidth + 'px';
  client.style.height = clientHeight + 'px';
  client.dataset.control = 'Form1';
  paintRgba(byId('appicon'), module.picture(module.ApplicationIcon));
  byId('appicon').className = 'pixels';

  let since = performance.now();
  const kind = module.TControlKind;
  const byName = {};
  for (const c of pagePlaces(layout.controls, clientHeight)) byName[c.name] = c;
  // Focusable controls go in the tab order, the others after them.
  const order = layout.tabOrder.concat(layout.controls.map((c) => c.name).filter((n) => !layout.tabOrder.includes(n)));
  for (const name of order) {
    const c = byName[name];
    if (!c) continue;
    let node;
    switch (c.kind) {
      case kind.Image: node = buildImage(c); break;
      case kind.Label: node = buildLabel(c); break;
      case kind.StringGrid: node = buildGrid(c); break;
      case kind.BitBtn: node = buildButton(c); break;
      case kind.Edit: node = buildEdit(c); break;
      case kind.CheckBox: node = buildCheck(c); break;
      default: throw new Error(`${c.name}: the page has no element for its kind`);
    }
    client.appendChild(node);
    elements[name] = byId(name);
    if (performance.now() - since > StepMs) {
      await pause();
      since = performance.now();
    }
  }
  // A label names its field and gives it the focus when clicked.
  for (const c of layout.controls) if (c.kind === kind.Label && c.focusControl) elements[c.name].htmlFor = c.focusControl;
  buildMenu();
  // Measured once the page lays itself out anyway, not before it is usable.
  requestAnimationFrame(() => { for (const c of layout.controls) if (c.kind === kind.Edit) fitText(elements[c.name]); });
}

// An icon to drag from, or the field.
function buildImage(c) {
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

function buildLabel(c) {
  const node = place(document.createElement('label'), c);
  node.className = 'label';
  node.id = c.name;
  node.textContent = c.caption;
  node.style.width = 'auto';  // sized to its text
  return node;
}

function buildEdit(c) {
  const node = place(document.createElement('input'), c);
  node.type = 'text';
  node.className = 'edit';
  node.id = c.name;
  node.value = c.text;
  node.autocomplete = 'off';
  node.spellcheck = false;
  node.setAttribute('autocapitalize', 'off');
  // A number pad on a touch screen; Enter presses the default button from here.
  node.inputMode = 'decimal';
  node.enterKeyHint = 'go';
  node.setAttribute('aria-description', c.ownHint);
  return node;
}

// A default text fits its field at the designed size (the module's
// fittedLetterSpacing): its padding, 2 px a side, is no room for the text.
function fitText(node) {
  const spacing = module.fittedLetterSpacing(node.clientWidth - 4, node.scrollWidth - 4, node.value.length);
  if (spacing) node.style.letterSpacing = spacing + 'px';
}

function buildCheck(c) {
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
