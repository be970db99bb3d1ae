// The particle sheet: a table of the module's texts with a current cell and
// a selected range, moved by the mouse and the keys (Ctrl+A: the whole
// table), an editor over the current cell whose text goes to the module at
// every keystroke, column borders that move, and the clipboard: the selected
// cells copied as a spreadsheet takes them, a spreadsheet's block pasted.
// Which cells are fixed and which take text, and how columns are resized, are
// the module's rules (sheetFixedCell, cellEditable, SheetBorderGrip,
// SheetMinColWidth, sheetFittedColWidth), and so are the copied texts and what
// a paste may change (copyCells, pasteCells).
import { byId, place } from './dom.js';
import { enterPressesButton, focusNext, plainEnter } from './keyboard.js';
import { scale } from './scaling.js';
import { module } from './state.js';

export const sheet = {
  name: '', table: null, frame: null,
  cols: 0, rows: 0, texts: [], col: 0, row: 0, anchorCol: 0, anchorRow: 0,
  all: false,  // Ctrl+A: the whole table, its header row and labels with it
  editor: null, editCol: 0, editRow: 0, original: '', enabled: true, selecting: false,
  widths: [], sizing: null,
};

// The header row and the label column.
const fixedCell = (col, row) => module.sheetFixedCell(col, row);

export function buildGrid(c) {
  const frame = place(document.createElement('div'), c);
  frame.className = 'gridframe';
  const table = document.createElement('table');
  table.className = 'grid';
  table.id = c.name;
  table.tabIndex = 0;
  table.setAttribute('role', 'grid');
  table.setAttribute('aria-multiselectable', 'true');
  table.setAttribute('aria-label', c.accessibleName);
  table.setAttribute('aria-description', c.ownHint);
  table.dataset.control = c.name;
  sheet.name = c.name;
  sheet.table = table;
  sheet.frame = frame;
  sheet.cols = c.colCount;
  sheet.widths = new Array(c.colCount).fill(c.colWidth);
  table.style.setProperty('--row-height', c.rowHeight + 'px');  // the layout's, as the style sizes the rows
  sheet.col = sheet.anchorCol = module.SheetFixedCols;  // the first value cell
  sheet.row = sheet.anchorRow = module.SheetFixedRows;
  frame.appendChild(table);
  // On the frame: the last column's border is the table's edge.
  frame.addEventListener('pointerdown', borderPointerDown, true);
  frame.addEventListener('pointermove', borderPointerMove, true);
  frame.addEventListener('pointerup', borderPointerUp, true);
  frame.addEventListener('pointercancel', borderPointerUp, true);
  frame.addEventListener('dblclick', borderDoubleClick, true);
  table.addEventListener('keydown', gridKey);
  table.addEventListener('pointerdown', gridPointerDown);
  table.addEventListener('pointermove', gridPointerMove);
  table.addEventListener('pointerup', () => { sheet.selecting = false; });
  table.addEventListener('dblclick', (e) => {
    const cell = cellOf(e.target);
    if (cell && !fixedCell(cell.col, cell.row)) openEditor(null);
  });
  document.addEventListener('copy', copyCells);
  document.addEventListener('paste', pasteCells);
  return frame;
}

function cellOf(node) {
  const td = node && node.closest ? node.closest('td,th') : null;
  if (!td || !sheet.table.contains(td)) return null;
  return { col: td.cellIndex, row: td.parentElement.rowIndex };
}

function cellNode(col, row) {
  const tr = sheet.table.rows[row];
  return tr ? tr.cells[col] : null;
}

// Rows are added or taken away to the row count; texts are the module's.
export function showSheet(rowCount, texts) {
  const table = sheet.table;
  while (table.rows.length < rowCount) {
    const r = table.rows.length;
    const tr = table.insertRow();
    tr.setAttribute('role', 'row');
    for (let col = 0; col < sheet.cols; ++col) {
      const fixed = fixedCell(col, r);
      const cell = document.createElement(fixed ? 'th' : 'td');
      if (fixed) cell.setAttribute('role', r < module.SheetFixedRows ? 'columnheader' : 'rowheader');
      else cell.setAttribute('role', 'gridcell');
      cell.id = 'cell-' + col + '-' + r;
      // A value is read with its column's and its row's headers.
      if (!fixed) cell.headers = `cell-${col}-${module.SheetFixedRows - 1} cell-${module.SheetFixedCols - 1}-${r}`;
      styleWidth(cell, sheet.widths[col]);
      const span = document.createElement('span');
      span.className = 'text';
      cell.appendChild(span);
      tr.appendChild(cell);
    }
  }
  while (table.rows.length > rowCount) table.deleteRow(-1);
  sheet.rows = rowCount;
  for (let r = 0; r < rowCount; ++r) {
    for (let col = 0; col < sheet.cols; ++col) {
      const text = texts[r][col];
      const span = table.rows[r].cells[col].firstChild;
      if (span.textContent !== text) span.textContent = text;
    }
  }
  sheet.texts = texts;
  if (sheet.row >= rowCount) moveTo(sheet.col, Math.max(module.SheetFixedRows, rowCount - 1), false);
  showSelection();
}

// ---- the current cell and the range -----------------------------------------

// The selected range's corners: the current cell and the anchor, or the
// whole table after Ctrl+A.
function selectedRange() {
  if (sheet.all) return { c0: 0, r0: 0, c1: sheet.cols - 1, r1: sheet.table.rows.length - 1 };
  return { c0: Math.min(sheet.col, sheet.anchorCol), c1: Math.max(sheet.col, sheet.anchorCol),
           r0: Math.min(sheet.row, sheet.anchorRow), r1: Math.max(sheet.row, sheet.anchorRow) };
}

function showSelection() {
  const { c0, c1, r0, r1 } = selectedRange();
  const table = sheet.table;
  for (let r = 0; r < table.rows.length; ++r) {
    for (let col = 0; col < sheet.cols; ++col) {
      const td = table.rows[r].cells[col];
      const inRange = col >= c0 && col <= c1 && r >= r0 && r <= r1;
      const current = col === sheet.col && r === sheet.row;
      // The cell with the focus shows as current; the rest of a range as selected.
      td.classList.toggle('selected', inRange && !current);
      td.classList.toggle('current', current);
      // The headers and labels are selected only with the whole table.
      if (r >= module.SheetFixedRows && col >= module.SheetFixedCols) td.setAttribute('aria-selected', inRange ? 'true' : 'false');
      else if (inRange) td.setAttribute('aria-selected', 'true');
      else td.removeAttribute('aria-selected');
    }
  }
  const current = cellNode(sheet.col, sheet.row);
  if (current) table.setAttribute('aria-activedescendant', current.id);
  else table.removeAttribute('aria-activedescendant');
}

// Makes a cell current, kept within the value cells; with `extend` the
// selected range reaches to it.
function moveTo(col, row, extend) {
  col = Math.max(module.SheetFixedCols, Math.min(sheet.cols - 1, col));
  row = Math.max(module.SheetFixedRows, Math.min(Math.max(module.SheetFixedRows, sheet.rows - 1), row));
  sheet.col = col;
  sheet.row = row;
  sheet.all = false;
  if (!extend) { sheet.anchorCol = col; sheet.anchorRow = row; }
  showSelection();
  const td = cellNode(col, row);
  if (td) scrollToCell(td);
}

// Widened columns can reach past the sheet's frame, which then scrolls.
function scrollToCell(td) {
  const frame = sheet.frame;
  const left = td.offsetLeft, right = left + td.offsetWidth;
  if (left < frame.scrollLeft) frame.scrollLeft = left;
  else if (right > frame.scrollLeft + frame.clientWidth) frame.scrollLeft = right - frame.clientWidth;
}

function gridPointerDown(e) {
  if (e.button !== 0) return;
  const cell = cellOf(e.target);
  if (!cell || (sheet.editor && e.target === sheet.editor)) return;
  if (sheet.editor) closeEditor(true);
  if (fixedCell(cell.col, cell.row)) { e.preventDefault(); sheet.table.focus(); return; }  // fixed cells select nothing
  e.preventDefault();
  sheet.table.focus();
  moveTo(cell.col, cell.row, e.shiftKey);
  sheet.selecting = true;
}

function gridPointerMove(e) {
  if (!sheet.selecting || !(e.buttons & 1)) return;
  const cell = cellOf(document.elementFromPoint(e.clientX, e.clientY));
  if (cell && !fixedCell(cell.col, cell.row)) moveTo(cell.col, cell.row, true);
}

function gridKey(e) {
  if (e.target !== sheet.table) return;
  if (plainEnter(e) || e.key === 'F2') {
    e.preventDefault();
    e.stopPropagation();
    if (e.key === 'Enter' && enterPressesButton(true)) return;
    openEditor(null);
    return;
  }
  if (e.key === 'Enter') return;  // with Shift, Ctrl, Alt or Meta
  if ((e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && e.key.toLowerCase() === 'a') {
    e.preventDefault();
    selectAll();
    return;
  }
  const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1],
                  Home: [-99, 0], End: [99, 0], PageUp: [0, -99], PageDown: [0, 99] };
  if (moves[e.key]) {
    e.preventDefault();
    moveTo(sheet.col + moves[e.key][0], sheet.row + moves[e.key][1], e.shiftKey);
    return;
  }
  if (e.key.length === 1 && !e.ctrlKey && !e.metaKey && !e.altKey) {
    e.preventDefault();
    openEditor(e.key);
  }
}

// ---- the editor ------------------------------------------------------------

// Opens the editor over the current cell, if the module says it takes text:
// with its text, or with the first character typed.
function openEditor(firstChar) {
  if (sheet.editor || !module.cellEditable(sheet.col, sheet.row)) return;
  const td = cellNode(sheet.col, sheet.row);
  if (!td) return;
  sheet.anchorCol = sheet.col;
  sheet.anchorRow = sheet.row;
  sheet.all = false;
  showSelection();
  const input = document.createElement('input');
  input.type = 'text';
  input.className = 'editor';
  input.autocomplete = 'off';
  input.spellcheck = false;
  input.setAttribute('autocapitalize', 'off');
  // A number pad on a touch screen; Enter ends the editing.
  input.inputMode = 'decimal';
  input.enterKeyHint = 'done';
  input.setAttribute('aria-label', sheet.table.rows[0].cells[sheet.col].textContent.trim());
  sheet.original = sheet.texts[sheet.row][sheet.col];
  input.value = firstChar === null ? sheet.original : firstChar;
  sheet.editor = input;
  sheet.editCol = sheet.col;
  sheet.editRow = sheet.row;
  td.appendChild(input);
  input.addEventListener('input', () => {
    // The cell holds the typed text at every keystroke.
    module.editCell(sheet.editCol, sheet.editRow, input.value);
  });
  input.addEventListener('keydown', editorKey);
  input.addEventListener('blur', () => { if (sheet.editor === input) closeEditor(true); });
  input.focus();
  const end = input.value.length;
  input.setSelectionRange(end, end);
  if (firstChar !== null) module.editCell(sheet.editCol, sheet.editRow, input.value);
}

// Closes the editor, keeping what was typed or putting the old text back.
function closeEditor(keep) {
  const input = sheet.editor;
  if (!input) return;
  sheet.editor = null;
  if (!keep) module.editCell(sheet.editCol, sheet.editRow, sheet.original);
  const hadFocus = document.activeElement === input;
  input.remove();
  if (hadFocus) sheet.table.focus();
}

function editorKey(e) {
  if (e.key === 'Tab') {
    e.preventDefault();
    e.stopPropagation();
    closeEditor(true);
    focusNext(sheet.table, e.shiftKey ? -1 : 1);
  } else if (e.key === 'Enter') {
    if (!plainEnter(e)) return;
    e.preventDefault();
    e.stopPropagation();
    closeEditor(true);
    enterPressesButton(true);
  } else if (e.key === 'Escape') {
    e.preventDefault();
    e.stopPropagation();
    closeEditor(false);
  } else if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
    e.preventDefault();
    e.stopPropagation();
    closeEditor(true);
    moveTo(sheet.col, sheet.row + (e.key === 'ArrowUp' ? -1 : 1), false);
  }
}

// ---- the clipboard: the sheet to and from a spreadsheet. The browser's own
// copy and paste (Ctrl+C and Ctrl+V, its menu) while the sheet has the focus
// and no cell is edited; in a cell's editor they are the editor's, as in any
// text field. The module gives the copied texts and decides what a paste
// changes, refusing it whole, with the report, where the window refuses it.

function selectAll() {
  sheet.all = true;
  showSelection();
  // Heard once for each Ctrl+A: the region is emptied first, then told again.
  const region = byId('announce');
  region.textContent = '';
  requestAnimationFrame(() => { region.textContent = module.texts().sheetAllSelected; });
}

const sheetFocused = () => sheet.table !== null && document.activeElement === sheet.table;

// The selected cells, with the texts the sheet holds at this moment, also
// while running: the sheet shows them at once, so that what is copied is
// what shows.
function copyCells(e) {
  if (!sheetFocused() || !e.clipboardData) return;
  e.preventDefault();
  const texts = module.sheetTexts();
  showSheet(texts.length, texts);
  const { c0, c1, r0, r1 } = selectedRange();
  const copied = module.copyCells(c0, r0, c1, r1);
  e.clipboardData.setData('text/plain', copied.text);
  e.clipboardData.setData('text/html', copied.html);
}

// A spreadsheet's block, into the selected range: the module says from which cell on.
function pasteCells(e) {
  if (!sheetFocused() || !e.clipboardData) return;
  e.preventDefault();
  const { c0, r0 } = selectedRange();
  module.pasteCells(c0, r0, e.clipboardData.getData('text/plain'));
}

export function setSheetEnabled(enabled) {
  sheet.enabled = enabled;
  // Locked during a run, the sheet keeps its colours and its place in the tab order.
  sheet.table.setAttribute('aria-readonly', enabled ? 'false' : 'true');
  if (!enabled) closeEditor(true);
}

// ---- column widths: as on the desktop, a drag of a column's right border in
// the fixed row resizes it, a double click there fits it to its texts, and
// neither while the sheet is locked.

function styleWidth(cell, w) {
  cell.style.width = cell.style.minWidth = cell.style.maxWidth = w + 'px';
}

function setColumnWidth(col, w) {
  sheet.widths[col] = w;
  for (const tr of sheet.table.rows) styleWidth(tr.cells[col], w);
}

// The column whose right border is within SheetBorderGrip px (on the screen) of
// a point of the fixed row, or -1.
function columnBorderAt(e) {
  const table = sheet.table;
  if (!sheet.enabled || table.rows.length === 0) return -1;
  const row = table.rows[0].getBoundingClientRect();
  if (e.clientY < row.top || e.clientY >= row.bottom) return -1;
  let nearest = -1;
  let distance = module.SheetBorderGrip + 1;
  const header = table.rows[0].cells;
  for (let col = 0; col < header.length; ++col) {
    const d = Math.abs(e.clientX - header[col].getBoundingClientRect().right);
    if (d < distance) { distance = d; nearest = col; }
  }
  return nearest;
}

function borderPointerDown(e) {
  const col = e.button === 0 ? columnBorderAt(e) : -1;
  if (col < 0) return;
  e.preventDefault();
  e.stopPropagation();
  if (sheet.editor) closeEditor(true);
  sheet.frame.setPointerCapture(e.pointerId);
  sheet.sizing = { col, id: e.pointerId, x: e.clientX, width: sheet.widths[col] };
}

function borderPointerMove(e) {
  const s = sheet.sizing;
  if (s && e.pointerId === s.id) {
    e.stopPropagation();
    setColumnWidth(s.col, Math.max(module.SheetMinColWidth, Math.round(s.width + (e.clientX - s.x) / scale.css)));
    return;
  }
  sheet.frame.style.cursor = !(e.buttons & 1) && columnBorderAt(e) >= 0 ? 'col-resize' : '';
}

function borderPointerUp(e) {
  if (!sheet.sizing || e.pointerId !== sheet.sizing.id) return;
  e.stopPropagation();
  sheet.sizing = null;
}

// Fitted to the widest text as the module says (its inset and some to spare).
function borderDoubleClick(e) {
  const col = e.button === 0 ? columnBorderAt(e) : -1;
  if (col < 0) return;
  e.preventDefault();
  e.stopPropagation();
  const context = document.createElement('canvas').getContext('2d');
  context.font = getComputedStyle(sheet.table).font;
  let widest = 0;
  for (const tr of sheet.table.rows) widest = Math.max(widest, context.measureText(tr.cells[col].textContent).width);
  setColumnWidth(col, module.sheetFittedColWidth(Math.ceil(widest)));
}
