// The keyboard across the window: Tab and Shift+Tab through the window's tab
// order (greyed controls left out, the icons last), and Enter as the default
// button where the module says it presses it, unless an icon used it for
// placing. The sheet keeps Enter for its editing (sheet.js); the menu and the
// report have keys of their own.
import { pressButton } from './button.js';
import { controlAt } from './dom.js';
import { reportOpen } from './report.js';
import { controlLayout, elements, layout, module, status, underway } from './state.js';

// Enter without Shift, Ctrl, Alt or Meta, not one that ends composing text.
export const plainEnter = (e) => e.key === 'Enter' && !e.isComposing && !e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey;

// A plain Enter from the sheet (inSheet) or from another control presses the
// default button when the module says it does (TForm1::EnterPressesButton):
// true when it pressed it.
export function enterPressesButton(inSheet) {
  if (!module.enterPressesButton(inSheet)) return false;
  pressButton();
  return true;
}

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
  if (!status.ready || reportOpen() || underway.menu) return;
  if (e.key === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey) {
    const owner = controlAt(document.activeElement);
    const from = owner ? elements[owner] : null;
    if (from || document.activeElement === document.body) {
      e.preventDefault();
      focusNext(from, e.shiftKey ? -1 : 1);
    }
    return;
  }
  if (plainEnter(e) && !e.defaultPrevented) {
    const owner = controlAt(e.target);
    const c = owner ? controlLayout(owner) : null;
    if (c && c.kind === module.TControlKind.StringGrid) return;  // the sheet keeps Enter for its editing
    e.preventDefault();
    enterPressesButton(false);
  }
}

export function listenForKeys() {
  window.addEventListener('keydown', windowKey);
}
