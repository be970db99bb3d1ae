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

// Check boxes one above the other stand at least this far apart, centre to
// centre (px), so that each box takes a pointer on its own (24 px is the
// least target, or room around one, people can hit reliably).
const CheckBoxSpacing = 24;

// The controls where the page shows them: the layout's places, with one
// change for fingers and pointers: check boxes in a column closer together
// than CheckBoxSpacing are moved apart, each by half of what is missing. (On a
// touch screen targets.js moves some controls further for the scale.)
function pagePlaces(controls) {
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
  const clientHeight = Math.max(layout.clientMinHeight, layout.height - module.TitleBarHeight);
  const clientWidth = Math.max(layout.clientMinWidth, layout.width);
  // The window's outer size: the style sizes the window and its client from
  // it (torvik.css), and fit.js reads it.
  const root = document.documentElement.style;
  root.setProperty('--window-width', clientWidth + 'px');
  root.setProperty('--window-height', clientHeight + module.TitleBarHeight + 'px');
  client.dataset.control = 'Form1';
  paintRgba(byId('appicon'), module.picture(module.ApplicationIcon));
  byId('appicon').className = 'pixels';

  let since = performance.now();
  const kind = module.TControlKind;
  const byName = {};
  for (const c of pagePlaces(layout.controls)) byName[c.name] = c;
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
