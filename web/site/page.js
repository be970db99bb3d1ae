// The page side of torvik's window: it builds the window's elements from the
// layout the module gives, draws what the module holds (the field's picture,
// the sheet's texts, the pictures) and passes the user's input on. Whatever
// the window decides (placing, starting and stopping, stepping, clearing,
// which hint, whether Enter presses the button, the report's text) is asked
// of the module, which runs the same window behaviour as the desktop program.
'use strict';

(function () {
  const DragEnter = 0, DragLeave = 1, DragMove = 2;  // TDragState
  const LongPressMs = 500;
  const TitleBarHeight = 22;

  const $ = (id) => document.getElementById(id);
  let M = null;              // the module
  let L = null;              // the layout
  const el = {};             // the window's elements by control name
  const status = { ready: false, frames: 0, reports: 0 };
  window.torvik = status;    // for people and tests that look at the page

  // The decimal symbol of the browser's language, as the desktop program
  // takes it from the regional settings.
  function decimalSeparator() {
    try {
      const part = new Intl.NumberFormat(navigator.language).formatToParts(1.5).find((p) => p.type === 'decimal');
      return part && part.value ? part.value : '.';
    } catch (e) {
      return '.';
    }
  }

  function paintRgba(canvas, picture) {
    canvas.width = picture.width;
    canvas.height = picture.height;
    canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(picture.rgba), picture.width, picture.height), 0, 0);
  }

  function place(node, c) {
    node.style.left = c.left + 'px';
    node.style.top = c.top + 'px';
    node.style.width = c.width + 'px';
    node.style.height = c.height + 'px';
    node.dataset.control = c.name;
    return node;
  }

  // ---- building the window ------------------------------------------------

  function build() {
    const client = $('client');
    const form = $('Form1');
    const clientHeight = Math.max(L.clientMinHeight, L.height - TitleBarHeight);
    const clientWidth = Math.max(L.clientMinWidth, L.width);
    form.style.width = clientWidth + 'px';
    form.style.height = clientHeight + TitleBarHeight + 'px';
    client.style.width = clientWidth + 'px';
    client.style.height = clientHeight + 'px';
    client.dataset.control = 'Form1';
    paintRgba($('appicon'), M.picture('torvik.xpm'));
    $('appicon').className = 'pixels';

    const byName = {};
    for (const c of L.controls) byName[c.name] = c;
    // Focusable controls go in the tab order, the others after them.
    const order = L.tabOrder.concat(L.controls.map((c) => c.name).filter((n) => !L.tabOrder.includes(n)));
    for (const name of order) {
      const c = byName[name];
      if (!c) continue;
      let node;
      switch (c.kind) {
        case 'image': node = buildImage(c); break;
        case 'label': node = buildLabel(c); break;
        case 'grid': node = buildGrid(c); break;
        case 'button': node = buildButton(c); break;
        case 'edit': node = buildEdit(c); break;
        default: node = buildCheck(c); break;
      }
      client.appendChild(node);
    }
    // A label names its field and gives it the focus when clicked.
    for (const c of L.controls) if (c.kind === 'label' && c.focusControl) el[c.name].htmlFor = c.focusControl;
    buildMenu();
    // Measured once the page lays itself out anyway, not before it is usable.
    requestAnimationFrame(() => { for (const c of L.controls) if (c.kind === 'edit') fitText(el[c.name]); });
  }

  function buildImage(c) {
    const box = place(document.createElement('div'), c);
    const canvas = document.createElement('canvas');
    canvas.className = 'pixels';
    box.appendChild(canvas);
    box.setAttribute('role', 'img');
    box.setAttribute('aria-label', c.accessibleName);
    if (c.picture) {
      paintRgba(canvas, M.picture(c.picture));
      canvas.style.width = canvas.width + 'px';
      canvas.style.height = canvas.height + 'px';
    } else {
      canvas.width = c.width;
      canvas.height = c.height;
    }
    box.className = c.dragAutomatic ? 'icon' : 'field';
    box.id = c.name;
    if (c.dragAutomatic) box.addEventListener('pointerdown', (e) => beginDrag(e, c.name, canvas));
    el[c.name] = box;
    el[c.name + 'Canvas'] = canvas;
    return box;
  }

  function buildLabel(c) {
    const node = place(document.createElement('label'), c);
    node.className = 'label';
    node.id = c.name;
    node.textContent = c.caption;
    node.style.width = 'auto';  // sized to its text
    el[c.name] = node;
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
    node.setAttribute('aria-description', c.ownHint);
    el[c.name] = node;
    return node;
  }

  // A default text fits its field at the designed size: where the face's
  // digits are wider than the layout was drawn for, its letters move closer
  // together just enough, by a pixel at the most.
  function fitText(node) {
    const room = node.clientWidth - 4;
    const need = node.scrollWidth - 4;
    if (!node.value || need <= room) return;
    const spacing = Math.max(-1, Math.floor((room - need) / node.value.length * 10) / 10);
    node.style.letterSpacing = spacing + 'px';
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
    el[c.name] = box;
    return node;
  }

  // ---- the start/stop button -----------------------------------------------

  const button = { down: false, pointer: null, glyphs: [], numGlyphs: 1 };

  function buildButton(c) {
    const node = place(document.createElement('button'), c);
    node.type = 'button';
    node.className = 'button';
    node.id = c.name;
    node.setAttribute('aria-label', c.accessibleName);
    const canvas = document.createElement('canvas');
    canvas.className = 'pixels';
    node.appendChild(canvas);
    button.numGlyphs = c.numGlyphs;
    for (let i = 0; i < c.numGlyphs; ++i) button.glyphs.push(M.glyph(i));
    button.canvas = canvas;
    node.addEventListener('click', () => M.click(c.name));
    node.addEventListener('pointerdown', (e) => {
      if (e.button !== 0) return;
      button.pointer = e.pointerId;
      node.setPointerCapture(e.pointerId);
      setDown(true);
    });
    const inside = (e) => {
      const r = node.getBoundingClientRect();
      return e.clientX >= r.left && e.clientX < r.right && e.clientY >= r.top && e.clientY < r.bottom;
    };
    node.addEventListener('pointermove', (e) => { if (button.pointer === e.pointerId) setDown(inside(e)); });
    const up = (e) => { if (button.pointer === e.pointerId) { button.pointer = null; setDown(false); } };
    node.addEventListener('pointerup', up);
    node.addEventListener('pointercancel', up);
    node.addEventListener('keydown', (e) => { if (e.key === ' ') setDown(true); });
    node.addEventListener('keyup', (e) => { if (e.key === ' ') setDown(false); });
    node.addEventListener('blur', () => setDown(false));
    el[c.name] = node;
    showGlyph();
    return node;
  }

  function setDown(down) {
    if (button.down === down) return;
    button.down = down;
    el.BitBtn1.classList.toggle('down', down);
    showGlyph();
  }

  function showGlyph() {
    const index = M.glyphIndex(!el.BitBtn1 || !el.BitBtn1.disabled, button.down);
    paintRgba(button.canvas, button.glyphs[index]);
  }

  // The button as the default button: pressed down for a moment, then clicked.
  function pressButton() {
    setDown(true);
    setTimeout(() => setDown(false), 80);
    M.click('BitBtn1');
  }

  // ---- the sheet -------------------------------------------------------------

  const sheet = {
    cols: 9, rows: 0, texts: [], col: 1, row: 1, anchorCol: 1, anchorRow: 1,
    editor: null, original: '', enabled: true, selecting: false,
    widths: [], sizing: null,
  };

  function buildGrid(c) {
    const frame = place(document.createElement('div'), c);
    frame.className = 'gridframe';
    const table = document.createElement('table');
    table.className = 'grid';
    table.id = c.name;
    table.tabIndex = 0;
    table.setAttribute('role', 'grid');
    table.setAttribute('aria-label', c.accessibleName);
    table.setAttribute('aria-description', c.ownHint);
    table.dataset.control = c.name;
    sheet.cols = c.colCount;
    sheet.widths = new Array(c.colCount).fill(c.colWidth);
    frame.appendChild(table);
    el[c.name] = table;
    el.gridFrame = frame;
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
      if (cell && cell.col >= 1 && cell.row >= 1) openEditor(null);
    });
    return frame;
  }

  function cellOf(node) {
    const td = node && node.closest ? node.closest('td,th') : null;
    if (!td || !el.StringGrid1.contains(td)) return null;
    return { col: td.cellIndex, row: td.parentElement.rowIndex };
  }

  function cellNode(col, row) {
    const tr = el.StringGrid1.rows[row];
    return tr ? tr.cells[col] : null;
  }

  // Rows are added or taken away to the row count; texts are the module's.
  function showSheet(rowCount, texts) {
    const table = el.StringGrid1;
    while (table.rows.length < rowCount) {
      const r = table.rows.length;
      const tr = table.insertRow();
      tr.setAttribute('role', 'row');
      for (let col = 0; col < sheet.cols; ++col) {
        const fixed = r === 0 || col === 0;
        const cell = document.createElement(fixed ? 'th' : 'td');
        if (fixed) cell.setAttribute('role', r === 0 ? 'columnheader' : 'rowheader');
        else cell.setAttribute('role', 'gridcell');
        cell.id = 'cell-' + col + '-' + r;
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
    if (sheet.row >= rowCount) moveTo(sheet.col, Math.max(1, rowCount - 1), false);
    showSelection();
  }

  function showSelection() {
    const c0 = Math.min(sheet.col, sheet.anchorCol), c1 = Math.max(sheet.col, sheet.anchorCol);
    const r0 = Math.min(sheet.row, sheet.anchorRow), r1 = Math.max(sheet.row, sheet.anchorRow);
    const table = el.StringGrid1;
    for (let r = 1; r < table.rows.length; ++r) {
      for (let col = 1; col < sheet.cols; ++col) {
        const td = table.rows[r].cells[col];
        const inRange = col >= c0 && col <= c1 && r >= r0 && r <= r1;
        const current = col === sheet.col && r === sheet.row;
        // The cell with the focus shows as current; the rest of a range as selected.
        td.classList.toggle('selected', inRange && !(current && c0 === c1 && r0 === r1) && !current);
        td.classList.toggle('current', current);
        td.setAttribute('aria-selected', inRange ? 'true' : 'false');
      }
    }
    const current = cellNode(sheet.col, sheet.row);
    if (current) table.setAttribute('aria-activedescendant', current.id);
    else table.removeAttribute('aria-activedescendant');
  }

  function moveTo(col, row, extend) {
    col = Math.max(1, Math.min(sheet.cols - 1, col));
    row = Math.max(1, Math.min(Math.max(1, sheet.rows - 1), row));
    sheet.col = col;
    sheet.row = row;
    if (!extend) { sheet.anchorCol = col; sheet.anchorRow = row; }
    showSelection();
    const td = cellNode(col, row);
    if (td) scrollToCell(td);
  }

  // Widened columns can reach past the sheet's frame, which then scrolls.
  function scrollToCell(td) {
    const frame = el.gridFrame;
    const left = td.offsetLeft, right = left + td.offsetWidth;
    if (left < frame.scrollLeft) frame.scrollLeft = left;
    else if (right > frame.scrollLeft + frame.clientWidth) frame.scrollLeft = right - frame.clientWidth;
  }

  // ---- column widths: as on the desktop, a drag of a column's right border in
  // the fixed row resizes it, a double click there fits it to its texts, and
  // neither while the sheet is locked.
  const BorderGrip = 2;
  const MinColumnWidth = 4;

  function styleWidth(cell, w) {
    cell.style.width = cell.style.minWidth = cell.style.maxWidth = w + 'px';
  }

  function setColumnWidth(col, w) {
    sheet.widths[col] = w;
    for (const tr of el.StringGrid1.rows) styleWidth(tr.cells[col], w);
  }

  // The column whose right border is within BorderGrip px (on the screen) of
  // a point of the fixed row, or -1.
  function columnBorderAt(e) {
    const table = el.StringGrid1;
    if (!sheet.enabled || table.rows.length === 0) return -1;
    const row = table.rows[0].getBoundingClientRect();
    if (e.clientY < row.top || e.clientY >= row.bottom) return -1;
    let nearest = -1;
    let distance = BorderGrip + 1;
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
    el.gridFrame.setPointerCapture(e.pointerId);
    sheet.sizing = { col, id: e.pointerId, x: e.clientX, width: sheet.widths[col] };
  }

  function borderPointerMove(e) {
    const s = sheet.sizing;
    if (s && e.pointerId === s.id) {
      e.stopPropagation();
      setColumnWidth(s.col, Math.max(MinColumnWidth, Math.round(s.width + (e.clientX - s.x) / scale.css)));
      return;
    }
    el.gridFrame.style.cursor = !(e.buttons & 1) && columnBorderAt(e) >= 0 ? 'col-resize' : '';
  }

  function borderPointerUp(e) {
    if (!sheet.sizing || e.pointerId !== sheet.sizing.id) return;
    e.stopPropagation();
    sheet.sizing = null;
  }

  // 2 px in from the left as the cells draw their text, 2 px to spare.
  function borderDoubleClick(e) {
    const col = e.button === 0 ? columnBorderAt(e) : -1;
    if (col < 0) return;
    e.preventDefault();
    e.stopPropagation();
    const context = document.createElement('canvas').getContext('2d');
    context.font = getComputedStyle(el.StringGrid1).font;
    let widest = 0;
    for (const tr of el.StringGrid1.rows) widest = Math.max(widest, context.measureText(tr.cells[col].textContent).width);
    setColumnWidth(col, Math.max(MinColumnWidth, Math.ceil(widest) + 2 + 2));
  }

  function gridPointerDown(e) {
    if (e.button !== 0) return;
    const cell = cellOf(e.target);
    if (!cell || (sheet.editor && e.target === sheet.editor)) return;
    if (sheet.editor) closeEditor(true);
    if (cell.col < 1 || cell.row < 1) { e.preventDefault(); el.StringGrid1.focus(); return; }  // fixed cells select nothing
    e.preventDefault();
    el.StringGrid1.focus();
    moveTo(cell.col, cell.row, e.shiftKey);
    sheet.selecting = true;
  }

  function gridPointerMove(e) {
    if (!sheet.selecting || !(e.buttons & 1)) return;
    const cell = cellOf(document.elementFromPoint(e.clientX, e.clientY));
    if (cell && cell.col >= 1 && cell.row >= 1) moveTo(cell.col, cell.row, true);
  }

  function openEditor(firstChar) {
    if (!sheet.enabled || sheet.editor || sheet.rows < 2) return;
    const td = cellNode(sheet.col, sheet.row);
    if (!td) return;
    sheet.anchorCol = sheet.col;
    sheet.anchorRow = sheet.row;
    showSelection();
    const input = document.createElement('input');
    input.type = 'text';
    input.className = 'editor';
    input.autocomplete = 'off';
    input.spellcheck = false;
    input.setAttribute('autocapitalize', 'off');
    input.setAttribute('aria-label', el.StringGrid1.rows[0].cells[sheet.col].textContent.trim());
    sheet.original = sheet.texts[sheet.row][sheet.col];
    input.value = firstChar === null ? sheet.original : firstChar;
    sheet.editor = input;
    sheet.editCol = sheet.col;
    sheet.editRow = sheet.row;
    td.appendChild(input);
    input.addEventListener('input', () => {
      // The cell holds the typed text at every keystroke.
      M.editCell(sheet.editCol, sheet.editRow, input.value);
    });
    input.addEventListener('keydown', editorKey);
    input.addEventListener('blur', () => { if (sheet.editor === input) closeEditor(true); });
    input.focus();
    const end = input.value.length;
    input.setSelectionRange(end, end);
    if (firstChar !== null) M.editCell(sheet.editCol, sheet.editRow, input.value);
  }

  function closeEditor(keep) {
    const input = sheet.editor;
    if (!input) return;
    sheet.editor = null;
    if (!keep) M.editCell(sheet.editCol, sheet.editRow, sheet.original);
    const hadFocus = document.activeElement === input;
    input.remove();
    if (hadFocus) el.StringGrid1.focus();
  }

  function editorKey(e) {
    if (e.key === 'Tab') {
      e.preventDefault();
      e.stopPropagation();
      closeEditor(true);
      focusNext(el.StringGrid1, e.shiftKey ? -1 : 1);
    } else if (e.key === 'Enter') {
      if (e.isComposing || e.shiftKey || e.ctrlKey || e.altKey || e.metaKey) return;
      e.preventDefault();
      e.stopPropagation();
      if (M.enterPressesButton(true)) { closeEditor(true); pressButton(); return; }
      closeEditor(true);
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

  function gridKey(e) {
    if (e.target !== el.StringGrid1) return;
    if (e.key === 'Enter' || e.key === 'F2') {
      if (e.key === 'Enter' && (e.shiftKey || e.ctrlKey || e.altKey || e.metaKey)) return;
      e.preventDefault();
      e.stopPropagation();
      if (e.key === 'Enter' && M.enterPressesButton(true)) { pressButton(); return; }
      openEditor(null);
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

  function setSheetEnabled(enabled) {
    sheet.enabled = enabled;
    const table = el.StringGrid1;
    // Locked during a run, the sheet keeps its colours and its place in the tab order.
    table.setAttribute('aria-readonly', enabled ? 'false' : 'true');
    if (!enabled) closeEditor(true);
  }

  // ---- the pop-up menu -------------------------------------------------------

  const menu = { items: [], open: false, returnFocus: null };

  function buildMenu() {
    const node = $('PopupControll');
    for (const item of L.menu) {
      const entry = document.createElement('div');
      if (item.separator) {
        entry.setAttribute('role', 'separator');
      } else {
        entry.setAttribute('role', 'menuitem');
        entry.tabIndex = -1;
        entry.id = 'menu-' + item.name;
        const amp = item.caption.indexOf('&');
        if (amp >= 0 && amp + 1 < item.caption.length) {
          const u = document.createElement('u');
          u.textContent = item.caption[amp + 1];
          entry.append(item.caption.slice(0, amp), u, item.caption.slice(amp + 2));
          entry.dataset.key = item.caption[amp + 1].toLowerCase();
        } else {
          entry.textContent = item.caption;
        }
        entry.addEventListener('click', (e) => { e.stopPropagation(); chooseItem(item.name); });
        entry.addEventListener('pointerup', (e) => {
          if (e.pointerType === 'touch') { e.preventDefault(); e.stopPropagation(); chooseItem(item.name); }
        });
      }
      entry.dataset.name = item.name;
      node.appendChild(entry);
      el[item.name] = entry;
      menu.items.push({ name: item.name, node: entry, separator: item.separator });
      setItemEnabled(item.name, item.enabled && !item.separator);
    }
    node.addEventListener('keydown', menuKey);
    node.addEventListener('contextmenu', (e) => e.preventDefault());
  }

  function setItemEnabled(name, enabled) {
    const item = el[name];
    if (!item) return;
    item.setAttribute('aria-disabled', enabled ? 'false' : 'true');
  }

  function itemEnabled(name) {
    return el[name] && el[name].getAttribute('role') === 'menuitem' && el[name].getAttribute('aria-disabled') !== 'true';
  }

  function openMenu(x, y) {
    const node = $('PopupControll');
    menu.returnFocus = document.activeElement;
    hideHint();
    node.hidden = false;
    node.style.transform = 'scale(' + scale.css + ')';
    const w = node.offsetWidth * scale.css, h = node.offsetHeight * scale.css;
    node.style.left = Math.max(0, Math.min(x, innerWidth - w)) + 'px';
    node.style.top = Math.max(0, Math.min(y, innerHeight - h)) + 'px';
    menu.open = true;
    const first = menu.items.find((i) => !i.separator && itemEnabled(i.name));
    (first ? first.node : node).focus();
    if (!first) node.tabIndex = -1;
  }

  function closeMenu() {
    if (!menu.open) return;
    menu.open = false;
    $('PopupControll').hidden = true;
    if (menu.returnFocus && menu.returnFocus.focus && document.contains(menu.returnFocus)) menu.returnFocus.focus();
  }

  function chooseItem(name) {
    if (!itemEnabled(name)) return;
    closeMenu();
    M.click(name);
  }

  function menuKey(e) {
    const items = menu.items.filter((i) => !i.separator && itemEnabled(i.name));
    const at = items.findIndex((i) => i.node === document.activeElement);
    if (e.key === 'Escape') { e.preventDefault(); closeMenu(); return; }
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      if (!items.length) return;
      const next = e.key === 'ArrowDown' ? (at + 1) % items.length : (at - 1 + items.length) % items.length;
      items[next].node.focus();
      return;
    }
    if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      if (at >= 0) chooseItem(items[at].name);
      return;
    }
    if (e.key === 'Tab') { e.preventDefault(); closeMenu(); return; }
    // The underlined letter chooses its item; a greyed item is not chosen.
    const key = e.key.toLowerCase();
    const match = menu.items.find((i) => i.node.dataset.key === key);
    if (match) {
      e.preventDefault();
      if (itemEnabled(match.name)) chooseItem(match.name);
    }
  }

  // ---- dragging the particles -------------------------------------------------

  let drag = null;

  function fieldPoint(e) {
    const r = el.Image3.getBoundingClientRect();
    const c = L.controls.find((x) => x.name === 'Image3');
    const x = Math.floor((e.clientX - r.left) * c.width / r.width);
    const y = Math.floor((e.clientY - r.top) * c.height / r.height);
    return { x, y, inside: x >= 0 && y >= 0 && x < c.width && y < c.height };
  }

  // A press on an icon starts the drag at once, with a mouse, a pen or a finger.
  function beginDrag(e, source, canvas) {
    if (e.button !== 0 || drag) return;
    e.preventDefault();
    hideHint();
    const node = el[source];
    node.setPointerCapture(e.pointerId);
    const ghost = document.createElement('canvas');
    ghost.className = 'dragghost pixels';
    ghost.width = canvas.width;
    ghost.height = canvas.height;
    ghost.getContext('2d').drawImage(canvas, 0, 0);
    ghost.style.transform = 'scale(' + scale.css + ')';
    document.body.appendChild(ghost);
    drag = { source, pointer: e.pointerId, node, ghost, over: false, accept: false };
    const move = (ev) => { if (ev.pointerId === drag.pointer) dragMove(ev); };
    const end = (ev) => {
      if (!drag || ev.pointerId !== drag.pointer) return;
      node.removeEventListener('pointermove', move);
      node.removeEventListener('pointerup', end);
      node.removeEventListener('pointercancel', end);
      dragEnd(ev, ev.type === 'pointerup');
    };
    node.addEventListener('pointermove', move);
    node.addEventListener('pointerup', end);
    node.addEventListener('pointercancel', end);
    dragMove(e);
  }

  function dragMove(e) {
    drag.ghost.style.left = e.clientX + 'px';
    drag.ghost.style.top = e.clientY + 'px';
    const p = fieldPoint(e);
    if (p.inside) {
      drag.accept = M.dragOver(drag.source, p.x, p.y, drag.over ? DragMove : DragEnter);
      drag.over = true;
    } else if (drag.over) {
      M.dragOver(drag.source, p.x, p.y, DragLeave);
      drag.over = false;
      drag.accept = false;
    }
    const cursor = drag.over ? (drag.accept ? 'copy' : 'no-drop') : 'no-drop';
    drag.node.style.cursor = cursor;
  }

  function dragEnd(e, released) {
    const d = drag;
    drag = null;
    d.ghost.remove();
    d.node.style.cursor = '';
    const p = fieldPoint(e);
    if (!released || !p.inside) {
      if (d.over) M.dragOver(d.source, p.x, p.y, DragLeave);
      return;
    }
    // Asked once more at the release; the drop follows only if accepted.
    if (M.dragOver(d.source, p.x, p.y, DragMove)) M.dragDrop(d.source, p.x, p.y);
  }

  // ---- hints -----------------------------------------------------------------

  const hint = { control: null, showTimer: 0, hideTimer: 0, x: 0, y: 0 };

  function controlAt(node) {
    const owner = node && node.closest ? node.closest('[data-control]') : null;
    return owner ? owner.dataset.control : null;
  }

  function hintText(control) {
    if (control === 'Form1' || !control) return L.hint;
    const c = L.controls.find((x) => x.name === control);
    return c ? c.hint : L.hint;
  }

  function hintMove(e) {
    if (e.pointerType === 'touch' || drag) return;
    hint.x = e.clientX;
    hint.y = e.clientY;
    const control = $('Form1').contains(e.target) ? controlAt(e.target) || 'Form1' : null;
    if (control === hint.control) return;
    hideHint();
    hint.control = control;
    if (control && !menu.open) hint.showTimer = setTimeout(showHint, L.hintShowMs);
  }

  function showHint() {
    const node = $('hint');
    node.textContent = hintText(hint.control);
    node.hidden = false;
    node.style.transform = 'scale(' + scale.css + ')';
    const w = node.offsetWidth * scale.css, h = node.offsetHeight * scale.css;
    node.style.left = Math.max(0, Math.min(hint.x, innerWidth - w)) + 'px';
    node.style.top = Math.max(0, Math.min(hint.y + 20 * scale.css, innerHeight - h)) + 'px';
    hint.hideTimer = setTimeout(() => { $('hint').hidden = true; }, L.hintHideMs);
  }

  function hideHint() {
    clearTimeout(hint.showTimer);
    clearTimeout(hint.hideTimer);
    $('hint').hidden = true;
  }

  // ---- the report ------------------------------------------------------------

  let reportReturnFocus = null;

  function showReport(title, text) {
    const dialog = $('report');
    hideHint();
    closeMenu();
    if (drag) {
      // A drag in progress ends, as it does when the box takes the mouse.
      const d = drag;
      drag = null;
      d.ghost.remove();
      d.node.style.cursor = '';
    }
    ++status.reports;
    $('reportTitle').textContent = title;
    $('reportText').textContent = text;
    reportReturnFocus = document.activeElement;
    if (!dialog.open) dialog.showModal();
    $('reportText').scrollTop = 0;
    $('reportOk').focus();
  }

  function reportClosed() {
    M.reportClosed();
    const back = reportReturnFocus;
    reportReturnFocus = null;
    if (back && back.focus && document.contains(back) && !back.disabled) back.focus();
  }

  // ---- keyboard: tab order and the default button -------------------------------

  function tabStops() {
    return L.tabOrder.map((n) => el[n]).filter((n) => n && !n.disabled);
  }

  function focusNext(from, step) {
    const stops = tabStops();
    let at = stops.indexOf(from);
    if (at < 0) at = step > 0 ? -1 : 0;
    const next = stops[(at + step + stops.length) % stops.length];
    if (next) next.focus();
  }

  function windowKey(e) {
    if (!status.ready || $('report').open || menu.open) return;
    if (e.key === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey) {
      const owner = controlAt(document.activeElement);
      const from = owner ? el[owner] : null;
      if (from || document.activeElement === document.body) {
        e.preventDefault();
        focusNext(from, e.shiftKey ? -1 : 1);
      }
      return;
    }
    if (e.key === 'Enter' && !e.isComposing && !e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) {
      const owner = controlAt(e.target);
      if (owner === 'StringGrid1') return;  // the sheet keeps Enter for its editing
      e.preventDefault();
      if (M.enterPressesButton(false)) pressButton();
    }
  }

  // ---- the page's clock: ticks, and one repaint a frame ------------------------

  const ticks = { timer: 0, posted: false, channel: new MessageChannel() };

  // Browsers hold a timeout set from a timeout to 4 ms or more after a few
  // levels, so each wait starts from a message, from which a timeout is not
  // held back: the page then wakes close to the time a tick is due, without
  // spinning meanwhile. Intervals beyond a timeout's range are waited for in parts.
  function scheduleTicks() {
    clearTimeout(ticks.timer);
    ticks.timer = 0;
    if (M.nextTickDue() === Infinity || ticks.posted) return;
    ticks.posted = true;
    ticks.channel.port2.postMessage(0);
  }

  ticks.channel.port1.onmessage = () => {
    ticks.posted = false;
    const due = M.nextTickDue();
    if (due === Infinity) return;
    const wait = due - performance.now();
    if (wait >= 1) {
      clearTimeout(ticks.timer);
      ticks.timer = setTimeout(wake, Math.min(Math.floor(wait), 0x3FFFFFFF));
    } else {
      wake();
    }
  };

  function wake() {
    ticks.timer = 0;
    M.pump();
    scheduleTicks();
  }

  let frameRequested = false;
  const shown = { field: -1, sheet: -1, sheetAt: -Infinity };
  const SheetFrameMs = 40;

  function paint() {
    frameRequested = false;
    const f = M.frame();
    if (f.fieldVersion !== shown.field) {
      shown.field = f.fieldVersion;
      const canvas = el.Image3Canvas;
      const g = canvas.getContext('2d');
      g.imageSmoothingEnabled = false;
      if (f.fieldRepaint) {
        if (f.hasPicture) {
          g.putImageData(new ImageData(new Uint8ClampedArray(M.fieldPixels()), canvas.width, canvas.height), 0, 0);
        } else {
          g.clearRect(0, 0, canvas.width, canvas.height);  // the window's colour shows
        }
      } else {
        // What the field drew since the last frame, done again here.
        const d = f.fieldDrawing;
        for (let i = 0; i < d.length; i += 4) {
          if (d[i] === 0) {
            g.clearRect(0, 0, canvas.width, canvas.height);
          } else if (d[i] === 1) {
            g.fillStyle = '#ffffff';
            g.fillRect(0, 0, canvas.width, canvas.height);
          } else {
            g.drawImage(fieldIcon(d[i + 3]), d[i + 1], d[i + 2]);
          }
        }
      }
    }
    if (f.sheetVersion !== shown.sheet) {
      // Numbers that change at every tick are read by nobody faster than this;
      // laying the table out again at every frame would hold the ticks back.
      const now = performance.now();
      if (now - shown.sheetAt >= SheetFrameMs || !ticksRunning()) {
        shown.sheet = f.sheetVersion;
        shown.sheetAt = now;
        showSheet(f.rowCount, M.sheetTexts());
      } else {
        view.invalidate();  // the rest with a later frame
      }
    }
    ++status.frames;
  }

  const fieldIcons = [];
  function fieldIcon(icon) {
    if (!fieldIcons[icon]) {
      fieldIcons[icon] = document.createElement('canvas');
      paintRgba(fieldIcons[icon], M.fieldIcon(icon));
    }
    return fieldIcons[icon];
  }

  function ticksRunning() { return M.nextTickDue() !== Infinity; }

  // ---- scaling ---------------------------------------------------------------

  const scale = { css: 1 };

  // The window at a whole number of device pixels per layout pixel, as large
  // as the screen takes, so that the pixel art stays sharp.
  function fit() {
    const form = $('Form1');
    const w = form.offsetWidth, h = form.offsetHeight;
    const dpr = window.devicePixelRatio || 1;
    const room = Math.min(innerWidth / w, innerHeight / h);
    const device = Math.max(1, Math.floor(room * dpr));
    scale.css = device / dpr;
    form.style.transform = 'scale(' + scale.css + ')';
    const stage = $('stage');
    stage.style.left = Math.max(0, Math.floor((innerWidth - w * scale.css) / 2)) + 'px';
    stage.style.top = Math.max(0, Math.floor((innerHeight - h * scale.css) / 2)) + 'px';
  }

  // ---- the view the module calls ----------------------------------------------

  const view = {
    setCaption(caption) {
      document.title = caption;
      $('caption').textContent = caption;
    },
    setEnabled(name, enabled) {
      if (name === 'StringGrid1') setSheetEnabled(enabled);
      else if (el[name] && el[name].getAttribute('role') === 'menuitem') setItemEnabled(name, enabled);
      else if (el[name]) {
        if (!enabled && document.activeElement === el[name]) el.BitBtn1.focus();
        el[name].disabled = !enabled;
      }
    },
    text(name) { return el[name].value; },
    checked(name) { return el[name].checked; },
    invalidate() {
      if (frameRequested) return;
      frameRequested = true;
      requestAnimationFrame(paint);
    },
    ticksChanged() { scheduleTicks(); },
    showReport(title, text) { showReport(title, text); },
  };

  // ---- start -----------------------------------------------------------------

  async function start() {
    // The module compiles while the language's number format is looked up
    // (the browser's first Intl call loads its locale data, which takes a while).
    const loading = createTorvik();
    const separator = decimalSeparator();
    M = await loading;
    M.setDecimalSeparator(separator);
    L = M.layout();
    build();
    M.open(view, separator);
    paint();
    fit();
    window.addEventListener('resize', fit);
    window.addEventListener('languagechange', () => M.setDecimalSeparator(decimalSeparator()));

    // Every press and release goes to the application first (after a report,
    // the ticks wait for one); the release before it is handled.
    window.addEventListener('pointerdown', () => M.userPressed(), true);
    window.addEventListener('keydown', () => M.userPressed(), true);
    window.addEventListener('pointerup', () => M.userReleased(), true);
    window.addEventListener('keyup', () => M.userReleased(), true);
    window.addEventListener('keydown', windowKey);
    window.addEventListener('pointermove', hintMove, true);
    window.addEventListener('pointerdown', (e) => {
      hideHint();
      if (menu.open && !$('PopupControll').contains(e.target)) closeMenu();
    }, true);
    $('Form1').addEventListener('pointerleave', () => { hideHint(); hint.control = null; });

    // The pop-up menu: a right click, or a long press on a touch screen.
    // The input fields have a menu of their own (the browser's: cut, copy, paste).
    const ownMenu = (node) => node instanceof HTMLInputElement && node.type === 'text';
    window.addEventListener('contextmenu', (e) => {
      if (ownMenu(e.target) && !e.target.disabled) return;
      e.preventDefault();
      if (!$('report').open && !drag && $('Form1').contains(e.target) && !menu.open) openMenu(e.clientX, e.clientY);
    });
    let press = null;
    $('Form1').addEventListener('pointerdown', (e) => {
      if (e.pointerType !== 'touch' || drag || (ownMenu(e.target) && !e.target.disabled)) return;
      const at = { x: e.clientX, y: e.clientY, id: e.pointerId };
      press = at;
      at.timer = setTimeout(() => { if (press === at && !drag && !menu.open) openMenu(at.x, at.y); }, LongPressMs);
    });
    const cancelPress = (e) => {
      if (!press || e.pointerId !== press.id) return;
      if (e.type === 'pointermove' && Math.hypot(e.clientX - press.x, e.clientY - press.y) < 10) return;
      clearTimeout(press.timer);
      press = null;
    };
    for (const type of ['pointermove', 'pointerup', 'pointercancel']) window.addEventListener(type, cancelPress, true);

    const dialog = $('report');
    dialog.addEventListener('close', reportClosed);
    dialog.addEventListener('keydown', (e) => {
      // Ctrl+C with nothing selected copies the whole message.
      if ((e.ctrlKey || e.metaKey) && e.key.toLowerCase() === 'c' && !String(window.getSelection())) {
        e.preventDefault();
        if (navigator.clipboard) navigator.clipboard.writeText($('reportText').textContent).catch(() => {});
      }
    });

    el.StringGrid1.focus();  // the first control in the tab order
    $('Form1').removeAttribute('aria-busy');
    status.ready = true;
    status.readyAt = performance.now();
    status.module = M;
    document.documentElement.dataset.ready = 'true';
  }

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', () => { navigator.serviceWorker.register('sw.js').catch(() => {}); });
  }

  start().catch((e) => {
    document.documentElement.dataset.failed = String(e && e.message || e);
    $('caption').textContent = 'トルヴィク: ' + (e && e.message || e);
  });
})();
