// The sheet to and from a spreadsheet through the page's clipboard, in
// Chromium (Playwright over the DevTools protocol) and Firefox (puppeteer-core
// over WebDriver BiDi), both driven by real key presses (Ctrl+A, Ctrl+C,
// Ctrl+V) on the engine's own clipboard: a selected range and the whole table
// (Ctrl+A) copied in both flavours, as the sheet shows them, also while
// running; a cell's editor left to copy and paste as any text field; a
// spreadsheet's block pasted and read by the step as typed text; a refused
// block that changes nothing and shows the report. What the clipboard holds
// is read back the way a person's other program would: pasted with Ctrl+V
// into a text field of the test's own, whose paste event reads both flavours.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { caption, click, fill, mouseDrag, nextFrame, prefix, runTicks, sheetRows, typeInCell, until } from './driver.mjs';
import { chromium, firefox } from './engines.mjs';
import { servedPages } from './setup.mjs';
import { catalogue, native } from './support.mjs';

const k0 = '9000000000000000';
const drops = [['-', 100, 100], ['-', 200, 100], ['+', 150, 180]];

// In the page, before anything is copied: each copy event as the page left
// it (whether it took the copy, the two flavours it gave) with the sheet's
// texts as they showed at that moment, kept in window.copies.
function watchCopies() {
  window.copies = [];
  window.addEventListener('copy', (e) => {
    const shown = [...document.querySelectorAll('#StringGrid1 tr')].map((tr) => [...tr.cells].map((c) => c.querySelector('.text').textContent));
    window.copies.push({ taken: e.defaultPrevented, text: e.clipboardData.getData('text/plain'),
                         html: e.clipboardData.getData('text/html'), shown });
  });
}

const lastCopy = (page) => page.evaluate(() => window.copies.at(-1) || null);

// What the engine's clipboard holds, both flavours, as another program reads
// it: Ctrl+V into a text field of the test's (the probe), outside the window.
async function clipboardHolds(page) {
  await page.evaluate(() => {
    const field = document.createElement('textarea');
    field.id = 'clipProbe';
    document.body.appendChild(field);
    field.focus();
    window.pasted = null;
    field.addEventListener('paste', (e) => {
      e.preventDefault();
      window.pasted = { text: e.clipboardData.getData('text/plain'), html: e.clipboardData.getData('text/html') };
    }, { once: true });
  });
  await page.press('Control+v');
  const got = await until(page, () => window.pasted, null, 'the paste into the test\'s field');
  await page.evaluate(() => document.getElementById('clipProbe').remove());
  return got;
}

// Puts a block on the engine's clipboard as a spreadsheet does (tab-separated
// text with Windows line ends, and an HTML table beside it): Ctrl+C in the
// probe, whose copy event gives both.
async function spreadsheetCopies(page, text) {
  await page.evaluate((block) => {
    const field = document.createElement('textarea');
    field.id = 'clipProbe';
    document.body.appendChild(field);
    field.focus();
    field.addEventListener('copy', (e) => {
      e.preventDefault();
      e.clipboardData.setData('text/plain', block);
      e.clipboardData.setData('text/html', '<table><tr><td>from a spreadsheet</td></tr></table>');
    }, { once: true });
  }, text);
  await page.press('Control+c');
  await page.evaluate(() => document.getElementById('clipProbe').remove());
}

// The cells of an HTML table, row by row, as the page's own parser reads them.
const tableCells = (page, html) => page.evaluate((h) => [...new DOMParser().parseFromString(h, 'text/html').querySelectorAll('tr')]
  .map((tr) => [...tr.cells].map((c) => c.textContent)), html);

// Tab-separated text of rows of texts that hold no tab, line end or quote.
const tsv = (rows) => rows.map((r) => r.join('\t') + '\n').join('');

const selectedCells = (page) => page.evaluate(() => [...document.querySelectorAll('#StringGrid1 [aria-selected=true]')].map((n) => n.id));

const reportShown = (page) => page.evaluate(() => (document.getElementById('report').open
  ? [document.getElementById('reportTitle').textContent, document.getElementById('reportText').textContent] : null));

async function prepared(served) {
  const page = await served.open();
  for (const [kind, x, y] of drops) await mouseDrag(page, kind, x, y);
  assert.equal(await caption(page), prefix + drops.length);
  await until(page, () => document.getElementById('cell-1-3') !== null, null, 'the third row');
  await page.evaluate(watchCopies);
  return page;
}

for (const engine of [chromium, firefox]) {
  describe(engine.name, () => {
    const served = servedPages(engine);

    test('copy: a range and the whole table (Ctrl+A), both flavours, as the sheet shows them, also while running; an editor copies and pastes its own text', async () => {
      const page = await prepared(served);

      // A range selected with the keys: the four value cells between its corners.
      await click(page, '#cell-1-1');
      for (const key of ['Shift+ArrowRight', 'Shift+ArrowRight', 'Shift+ArrowDown']) await page.press(key);
      assert.deepEqual((await selectedCells(page)).sort(), ['cell-1-1', 'cell-1-2', 'cell-2-1', 'cell-2-2', 'cell-3-1', 'cell-3-2']);
      await page.press('Control+c');
      let rows = await sheetRows(page);
      let expected = rows.slice(1, 3).map((r) => r.slice(1, 4));
      let copy = await lastCopy(page);
      assert.ok(copy && copy.taken, 'the page took the copy');
      assert.equal(copy.text, tsv(expected));
      let held = await clipboardHolds(page);
      assert.equal(held.text, tsv(expected), 'tab-separated text on the clipboard');
      assert.deepEqual(await tableCells(page, held.html), expected, 'an HTML table on the clipboard');

      // Ctrl+A: every cell, the header row and the labels with it, selected and copied.
      await click(page, '#cell-2-2');
      await page.press('Control+a');
      const all = rows.flatMap((r, row) => r.map((_, col) => `cell-${col}-${row}`));
      assert.deepEqual((await selectedCells(page)).sort(), all.sort(), 'aria-selected on every cell');
      assert.equal(await page.evaluate(() => document.querySelector('#cell-1-0').classList.contains('selected')), true, 'a header shows selected');
      assert.equal(await page.evaluate(() => document.getElementById('StringGrid1').getAttribute('aria-multiselectable')), 'true');
      await until(page, () => document.getElementById('announce').textContent === '表全体を選択しました (見出しを含む)', null, 'what is heard');
      await page.press('Control+c');
      held = await clipboardHolds(page);
      assert.equal(held.text, tsv(rows));
      assert.deepEqual(await tableCells(page, held.html), rows);
      assert.equal(rows[0][1], catalogue('HeaderTexts')[0], 'the header row is the sheet\'s');
      // Moving ends the whole table's selection.
      await page.evaluate(() => document.getElementById('StringGrid1').focus());
      await page.press('ArrowDown');
      assert.deepEqual(await selectedCells(page), ['cell-2-3']);

      // While running: what the sheet shows at the moment of the copy, which the step has moved on from the start.
      await fill(page, '#Edit2', '0.05');
      await click(page, '#BitBtn1');
      await until(page, () => window.torvik.module.running() && window.torvik.module.tickCount() >= 3, null, 'a few ticks');
      await click(page, '#cell-1-1');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'StringGrid1', 'the sheet takes the focus while running');
      await page.press('Control+a');
      await page.press('Control+c');
      copy = await lastCopy(page);
      assert.ok(copy.taken, 'taken while running');
      assert.equal(copy.text, tsv(copy.shown), 'the texts shown at that moment');
      assert.notEqual(copy.shown[1][1], '100', 'the step had moved the particle');
      assert.equal(await page.evaluate(() => window.torvik.module.running()), true);
      await click(page, '#BitBtn1');
      assert.equal(await page.evaluate(() => window.torvik.module.running()), false, 'stopped');

      // A markup-like text: copied as text, escaped in the table.
      await typeInCell(page, 3, 1, '<b>1</b>&"');
      await click(page, '#cell-3-1');
      await page.press('Control+c');
      held = await clipboardHolds(page);
      assert.equal(held.text, '"<b>1</b>&"""\n', 'quoted as spreadsheets quote a text with a quote');
      assert.deepEqual(await tableCells(page, held.html), [['<b>1</b>&"']]);
      assert.ok(held.html.includes('&lt;b&gt;'), held.html);

      // In a cell's editor, Ctrl+A, Ctrl+C and Ctrl+V are the editor's own.
      await click(page, '#cell-3-1');
      await page.press('F2');
      await until(page, () => document.activeElement.classList.contains('editor'), null, 'the editor');
      await page.press('Control+a');
      await page.press('Control+c');
      copy = await lastCopy(page);
      assert.equal(copy.taken, false, 'the page left the editor\'s copy alone');
      await page.press('End');
      await page.press('Control+v');
      assert.equal(await page.evaluate(() => document.activeElement.value), '<b>1</b>&"<b>1</b>&"', 'pasted by the editor');
      assert.equal(await page.evaluate(() => window.torvik.module.cell(3, 1)), '<b>1</b>&"<b>1</b>&"', 'as typed');
      await page.press('Escape');
      assert.equal(await page.evaluate(() => window.torvik.module.cell(3, 1)), '<b>1</b>&"', 'Escape puts it back');
      await page.done();
    });

    test('paste: a spreadsheet\'s block lands from the range\'s first cell and the step reads it as typed; a refused block changes nothing and shows the report', async () => {
      const page = await prepared(served);
      await fill(page, '#Edit2', '0.05');
      // Selected from its top left to its bottom right: the block starts at the top left.
      await click(page, '#cell-3-1');
      await page.press('Shift+ArrowDown');
      await page.press('Shift+ArrowRight');
      const block = [['12', '-3.5e1'], ['140', '0'], ['1.5e2', '-0']];
      await spreadsheetCopies(page, block.map((r) => r.join('\t')).join('\r\n') + '\r\n');
      await page.evaluate(() => document.getElementById('StringGrid1').focus());
      await page.press('Control+v');
      assert.equal(await reportShown(page), null, 'taken without a report');
      const cells = await page.evaluate(() => [1, 2, 3].map((row) => [3, 4].map((col) => window.torvik.module.cell(col, row))));
      assert.deepEqual(cells, block);
      await nextFrame(page);
      assert.deepEqual((await sheetRows(page)).slice(1).map((r) => r.slice(3, 5)), block, 'shown');

      await runTicks(page, 3);
      const edits = block.flatMap((r, i) => r.flatMap((text, j) => [String(3 + j), String(1 + i), text]));
      const nativeLines = native(['ticks', k0, '0.05', '3', ...drops.flat().map(String), '--', ...edits]).trimEnd().split('\n');
      assert.deepEqual(await sheetRows(page), nativeLines.slice(0, -1).map((l) => l.split('\t')), 'read by the step as the desktop reads typed text');

      // A block reaching below the particles' rows: refused whole, with the first cell it could not take.
      const before = await sheetRows(page);
      await spreadsheetCopies(page, '1\t2\n3\t4\n5\t6\n');
      await click(page, '#cell-1-2');
      await page.press('Control+v');
      assert.deepEqual(await reportShown(page), [catalogue('ApplicationTitle'), catalogue('PasteRefused').replace('%1', '5').replace('%2', '2') + '.']);
      assert.equal(await page.evaluate(() => document.activeElement.id), 'reportOk');
      await page.press('Enter');
      await until(page, () => !document.getElementById('report').open, null, 'the report to close');
      await nextFrame(page);
      assert.deepEqual(await sheetRows(page), before, 'nothing changed');
      assert.equal(await page.evaluate(() => window.torvik.reports), 1);
      await page.done();
    });
  });
}
