// The window's elements, built from the layout the module gives: the frame
// with its title bar, then each control at its place, in the tab order. Each
// kind of control is built by its own module (image.js, label.js, edit.js,
// checkbox.js, sheet.js, button.js), the pop-up menu by menu.js; each
// control's element is registered here (state.js's elements), by its id,
// which is the control's name.
import { buildButton } from './button.js';
import { buildCheck, spacedChecks } from './checkbox.js';
import { byId, paintRgba } from './dom.js';
import { buildEdit, fitText } from './edit.js';
import { buildImage } from './image.js';
import { buildLabel } from './label.js';
import { buildMenu } from './menu.js';
import { buildGrid } from './sheet.js';
import { elements, layout, module } from './state.js';

// What the style takes from the module (form/look.h) once the window is
// built: the sheet's text inset and the drop marker's look. The window's and
// the page's colours and the title bar's height the page's build has written
// into the style already, for the frame shown while the module loads.
function styleFromModule() {
  const root = document.documentElement.style;
  root.setProperty('--marker-opacity', String(module.DropMarkerOpacity));
  root.setProperty('--marker-frame', `1px ${module.DropMarkerLine} ${module.DropMarkerColor}`);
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
  for (const c of spacedChecks(layout.controls)) byName[c.name] = c;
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
