// The report: the module's error report in a modal dialog (one at a time;
// the module decides when). The focus goes to OK and comes back where it was.
import { byId } from './dom.js';
import { cancelDrag } from './drag.js';
import { hideHint } from './hints.js';
import { closeMenu } from './menu.js';
import { module, status } from './state.js';

let returnFocus = null;

export const reportOpen = () => byId('report').open;

export function showReport(title, text) {
  const dialog = byId('report');
  hideHint();
  closeMenu();
  cancelDrag();
  ++status.reports;
  byId('reportTitle').textContent = title;
  byId('reportText').textContent = text;
  returnFocus = document.activeElement;
  if (!dialog.open) dialog.showModal();
  byId('reportText').scrollTop = 0;
  byId('reportOk').focus();
}

function reportClosed() {
  module.reportClosed();
  const back = returnFocus;
  returnFocus = null;
  if (back && back.focus && document.contains(back) && !back.disabled) back.focus();
}

export function listenForReport() {
  const dialog = byId('report');
  dialog.addEventListener('close', reportClosed);
  dialog.addEventListener('keydown', (e) => {
    // Ctrl+C copies what the module says (TApplication::ReportCopyText): the
    // whole message when nothing is selected; a selection the browser copies
    // itself.
    if (!(e.ctrlKey || e.metaKey) || e.key.toLowerCase() !== 'c') return;
    const selection = String(window.getSelection());
    const text = module.reportCopyText(byId('reportText').textContent, selection);
    if (selection && text === selection) return;
    e.preventDefault();
    if (navigator.clipboard) navigator.clipboard.writeText(text).catch(() => {});
  });
  // Enter answers OK as in a message box, also when a click on the text or
  // around the box has taken the focus from the button, and on the button
  // itself (Firefox lets an Enter that comes soon after the box opened pass
  // without pressing it); not the Enter whose press (in a field, the default
  // button) opened the report.
  const whileOpen = new WeakSet();
  window.addEventListener('keydown', (e) => { if (dialog.open) whileOpen.add(e); }, true);
  window.addEventListener('keydown', (e) => {
    if (!whileOpen.has(e) || !dialog.open || e.key !== 'Enter' || e.isComposing) return;
    e.preventDefault();
    dialog.close();
  });
}
