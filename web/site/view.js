// The view the module calls (TWebView in web/twebview.h, through
// web/embind.cpp): the few things the window's behaviour cannot do itself
// because they are the page's.
import { button } from './button.js';
import { byId } from './dom.js';
import { isMenuItem, setItemEnabled } from './menu.js';
import { requestFrame } from './painting.js';
import { showReport } from './report.js';
import { setSheetEnabled, sheet } from './sheet.js';
import { elements, layout, status } from './state.js';
import { scheduleTicks } from './ticks.js';

// The title bar is hidden from assistive technology: what its caption says
// after the window's name (the particle count, the full table) is read out
// politely, an empty count as 0.
function announce(caption) {
  const prefix = layout.caption + ' - ';
  let text = caption.startsWith(prefix) ? caption.slice(prefix.length) : caption;
  if (text.endsWith('：')) text += '0';
  const region = byId('announce');
  if (region.textContent !== text) region.textContent = text;
}

export const view = {
  setCaption(caption) {
    document.title = caption;
    byId('caption').textContent = caption;
    if (status.ready) announce(caption);
  },
  setEnabled(name, enabled) {
    if (name === sheet.name) setSheetEnabled(enabled);
    else if (isMenuItem(name)) setItemEnabled(name, enabled);
    else if (elements[name]) {
      if (!enabled && document.activeElement === elements[name]) button.node.focus();
      elements[name].disabled = !enabled;
    }
  },
  text(name) { return elements[name].value; },
  checked(name) { return elements[name].checked; },
  invalidate() { requestFrame(); },
  ticksChanged() { scheduleTicks(); },
  showReport(title, text) { showReport(title, text); },
};
