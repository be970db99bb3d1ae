// The keyboard across the window: Tab and Shift+Tab through the window's tab
// order (greyed controls left out, the icons last), and Enter as the default
// button where the module says it presses it, unless an icon used it for
// placing. The sheet keeps Enter for its editing (sheet.js); the menu and the
// report have keys of their own.
import { pressButton } from './button.js';
import { controlAt } from './dom.js';
import { menu } from './menu.js';
import { reportOpen } from './report.js';
import { controlLayout, elements, layout, module, status } from './state.js';

function tabStops() {
  return layout.tabOrder.map((n) => elements[n]).filter((n) => n && !n.disabled);
}

// Moves the focus from a control to the next (step 1) or previous (−1) in the tab order.
export function focusNext(from, step) {
  const stops = tabStops();
  let at = stops.indexOf(from);
  if (at < 0) at = step > 0 ? -1 : 0;
  const next = stops[(at + step + stops.length) % stops.length];
  if (next) next.focus();
}

function windowKey(e) {
  if (!status.ready || reportOpen() || menu.open) return;
  if (e.key === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey) {
    const owner = controlAt(document.activeElement);
    const from = owner ? elements[owner] : null;
    if (from || document.activeElement === document.body) {
      e.preventDefault();
      focusNext(from, e.shiftKey ? -1 : 1);
    }
    return;
  }
  if (e.key === 'Enter' && !e.defaultPrevented && !e.isComposing && !e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) {
    const owner = controlAt(e.target);
    const c = owner ? controlLayout(owner) : null;
    if (c && c.kind === module.TControlKind.StringGrid) return;  // the sheet keeps Enter for its editing
    e.preventDefault();
    if (module.enterPressesButton(false)) pressButton();
  }
}

export function listenForKeys() {
  window.addEventListener('keydown', windowKey);
}
