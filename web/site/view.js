// The view the module calls (TWebView in web/twebview.h, through
// web/tjsview.cpp): the few things the window's behaviour cannot do itself
// because they are the page's.
import { button, showRunning } from './button.js';
import { byId } from './dom.js';
import { isMenuItem, setItemEnabled } from './menu.js';
import { requestFrame } from './painting.js';
import { showReport } from './report.js';
import { runningChanged } from './scenes.js';
import { setSheetEnabled, sheet } from './sheet.js';
import { elements, status } from './state.js';
import { scheduleTicks } from './ticks.js';

export const view = {
  // The title bar is hidden from assistive technology: what its caption says
  // after the window's name (TForm1::CaptionAnnouncement: the particle count,
  // the full table) is read out politely.
  setCaption(caption, announcement) {
    document.title = caption;
    byId('caption').textContent = caption;
    const region = byId('announce');
    if (status.ready && region.textContent !== announcement) region.textContent = announcement;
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
  setText(name, text) { elements[name].value = text; },
  setChecked(name, checked) { elements[name].checked = checked; },
  invalidate() { requestFrame(); },
  ticksChanged() { scheduleTicks(); },
  showReport(title, text) { showReport(title, text); },
  showRunning(running) { showRunning(running); runningChanged(running); },
};
