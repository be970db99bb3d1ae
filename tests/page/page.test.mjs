// The page in Chromium, driven as a person drives it: drags with a mouse and
// a finger, the picture on the field, the button, the report, the pop-up
// menu, the sheet's columns, the keyboard's order and Enter, the longest
// interval, the hints and a comma locale. Elsewhere: the keyboard alone and
// what assistive technology is told (accessibility.test.mjs), the page with
// the server gone (offline.test.mjs), screens and zoom (screens.test.mjs), and
// the ticks compared with the native program's, in every engine (scenario.mjs).
// Each page is a Chromium page of engines.mjs, driven through driver.mjs;
// `pw` is its Playwright page, for what only Playwright reads or does.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { caption, centre, fieldAt, focused, full, mouseDrag, nextFrame, prefix, sheetRows, touchDrag } from './driver.mjs';
import { chromium } from './engines.mjs';
import { servedPages } from './setup.mjs';
import { catalogue, layout, lookColour, menuCaptions, native, notANumber, root, rowLabel, windowCaption, xpm } from './support.mjs';

const served = servedPages(chromium);

// The field's pixels as the page shows them, #rrggbb, or null where it is see-through.
function fieldPixel(page, x, y) {
  return page.evaluate(([x, y]) => {
    const d = document.querySelector('#Image3 canvas').getContext('2d').getImageData(x, y, 1, 1).data;
    return d[3] === 0 ? null : '#' + [d[0], d[1], d[2]].map((v) => v.toString(16).padStart(2, '0')).join('');
  }, [x, y]);
}

// The page's build names the window as the layout does and gives it the
// module's colours: in the page's title, the browser's bar and the
// home-screen app's manifest.
test('the page and its manifest have the layout\'s name and the module\'s colours', async () => {
  const page = await served.open();
  const name = JSON.parse(readFileSync(join(root, 'resources/unit1.json'), 'utf8')).Form1.Caption;
  const found = await page.evaluate(async () => {
    const manifest = await fetch('manifest.webmanifest').then((r) => r.json());
    return {
      title: document.title, caption: document.getElementById('caption').textContent,
      theme: document.querySelector('meta[name="theme-color"]').content,
      manifest: [manifest.name, manifest.short_name, manifest.theme_color, manifest.background_color],
      colours: [window.torvik.module.WindowColor, window.torvik.module.PageColor],
    };
  });
  assert.equal(found.title, name);
  assert.equal(found.caption, name);
  assert.equal(found.theme, found.colours[0], 'the theme colour is the window\'s');
  assert.deepEqual(found.manifest, [`${name} (torvik)`, name, ...found.colours]);
  await page.done();
});

// The frame shown while the module loads is drawn by the inline style alone:
// the build wrote the window's size and colours into it.
test('the frame before the module has the layout\'s size and the module\'s colours', async () => {
  const page = await served.open();
  const form1 = JSON.parse(readFileSync(join(root, 'resources/unit1.json'), 'utf8')).Form1;
  const found = await page.evaluate(() => {
    const m = window.torvik.module;
    return { style: document.querySelector('style').textContent,
             module: [m.WindowColor, m.PageColor, m.TitleBarHeight] };
  });
  const [face, pageColour, titleBar] = found.module;
  for (const property of [`--face: ${face};`, `--page: ${pageColour};`, `--window-width: ${form1.Width}px;`,
                          `--window-height: ${form1.Height}px;`, `--title-bar-height: ${titleBar}px;`])
    assert.ok(found.style.includes(property), property);
  assert.doesNotMatch(found.style, /@[A-Z_]+@/, 'every place is filled');
  await page.done();
});

test('mouse drags place up to eight particles, the caption counts them and a ninth is refused', async () => {
  const page = await served.open();
  const pw = page.native;
  assert.equal(await caption(page), windowCaption);
  assert.equal(await pw.locator('#caption').textContent(), windowCaption, 'the title bar line shows the caption');
  const drops = [['-', 100, 50], ['+', 630, 278], ['+', 0, 0], ['-', 300, 120], ['+', 614, 262],
                 ['-', 20, 200], ['+', 450, 30], ['-', 500, 200], ['+', 200, 200]];
  for (let i = 0; i < drops.length; ++i) {
    const [icon, x, y] = drops[i];
    await mouseDrag(page, icon, x, y);
    const n = Math.min(i + 1, 8);
    assert.equal(await caption(page), prefix + n + (n === 8 ? full : ''), `after drop ${i + 1}`);
  }
  await nextFrame(page);
  const rows = await sheetRows(page);
  assert.equal(rows.length, 9, 'the header and eight rows');
  // Every row as high as the layout has the sheet's rows (as the Qt window's are).
  const heights = await page.evaluate(() => {
    const grid = window.torvik.module.layout().controls.find((c) => c.name === 'StringGrid1');
    const cells = [...document.querySelectorAll('#StringGrid1 th, #StringGrid1 td')];
    return { layout: grid.rowHeight, cells: [...new Set(cells.map((c) => getComputedStyle(c).height))] };
  });
  assert.equal(heights.layout, 17);
  assert.deepEqual(heights.cells, ['17px'], 'every cell of every row');
  const expected = [['100', '50'], ['615', '263'], ['0', '0'], ['300', '120'], ['614', '262'], ['20', '200'],
                    ['450', '30'], ['500', '200']];
  assert.deepEqual(rows.slice(1).map((r) => r.slice(1, 3)), expected, 'the drop points, clamped into the field');
  assert.equal(rows[1][0], rowLabel(1));
  assert.equal(rows[1][7], '-1.60217733E-19');
  assert.equal(rows[2][7], '1.60217733E-19');
  // The icons on the field pixel for pixel, as the XPM files have them.
  const electron = xpm('electron.xpm');
  for (const [x, y] of [[0, 0], [7, 7], [5, 10], [15, 15]]) {
    assert.equal(await fieldPixel(page, 100 + x, 50 + y), electron.pixel(x, y), `electron pixel ${x},${y}`);
  }
  // The drop at (614, 262) came after the one clamped to (615, 263) and covers it.
  const positron = xpm('positron.xpm');
  for (const [x, y] of [[0, 0], [6, 6], [11, 11], [15, 15]]) {
    assert.equal(await fieldPixel(page, 614 + x, 262 + y), positron.pixel(x, y), `positron pixel ${x},${y}`);
  }
  assert.equal(await fieldPixel(page, 200, 150), lookColour('FieldColor'), 'the rest of the field is the field\'s colour');
  assert.deepEqual(page.errors, []);
  await page.done();
});

test('a finger drags the icons too, and a long press opens the menu', async () => {
  const page = await served.open({ touch: true });
  const pw = page.native;
  await touchDrag(page, '-', 120, 60);
  await touchDrag(page, '+', 300, 100);
  assert.equal(await caption(page), prefix + '2');
  await nextFrame(page);
  // Under a finger the icon goes above and to the left of it, 24 px clear of it
  // (at 1.6× here, 31 px of the field with the icon's 16), and the particle lands where the icon shows.
  assert.deepEqual((await sheetRows(page)).slice(1).map((r) => r.slice(1, 3)), [['89', '29'], ['269', '69']]);
  const at = await fieldAt(page, 400, 200);
  await page.touchStart(at.x, at.y);
  await pw.waitForTimeout(800);
  await page.touchEnd();
  assert.equal(await pw.locator('#PopupControll').isVisible(), true, 'the menu after a long press');
  await pw.locator('#menu-Clear').tap();
  assert.equal(await caption(page), prefix);
  await page.done();
});

// The page repaints the field from the drawing done since its last frame; what
// it shows must be the program's picture exactly, with trails and without.
test('the field shows the picture the program holds, pixel for pixel, while particles move', async () => {
  const page = await served.open();
  const pw = page.native;
  for (const [icon, x, y] of [['-', 100, 100], ['-', 130, 105], ['+', 300, 200], ['+', 320, 60]]) {
    await mouseDrag(page, icon, x, y);
  }
  await pw.fill('#Edit2', '0.01');
  const same = () => page.evaluate(() => {
    const canvas = document.querySelector('#Image3 canvas');
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const held = window.torvik.module.fieldPixels();
    let differ = 0;
    for (let i = 0; i < held.length; ++i) if (shown[i] !== held[i]) ++differ;
    return differ;
  });
  for (const trails of [false, true]) {
    await pw.setChecked('#drawLocus', trails);
    await pw.click('#BitBtn1');
    await pw.waitForTimeout(400);
    await pw.click('#BitBtn1');
    await nextFrame(page);
    assert.ok(await page.evaluate(() => window.torvik.module.tickCount()) > 0);
    assert.equal(await same(), 0, `trails ${trails}: bytes that differ`);
  }
  await page.done();
});

test('a bad dt: the report, never two open, and the half-started run', async () => {
  const page = await served.open();
  const pw = page.native;
  await mouseDrag(page, '+', 100, 50);
  await pw.fill('#Edit2', 'abc');
  await pw.click('#BitBtn1');
  const dialog = pw.locator('#report');
  await dialog.waitFor({ state: 'visible' });
  assert.equal(await pw.locator('#reportTitle').textContent(), catalogue('ApplicationTitle'));
  assert.equal(await pw.locator('#reportText').textContent(), notANumber('abc'));
  assert.equal(await page.evaluate(() => document.activeElement.id), 'reportOk', 'OK has the focus');
  // Half-started: the timer runs at its old 1000 ms while the controls show a stopped run.
  assert.equal(await pw.locator('#Edit2').isEnabled(), true);
  assert.equal(await pw.locator('#menu-Start').getAttribute('aria-disabled'), 'false');
  assert.equal(await pw.locator('#menu-Stop').getAttribute('aria-disabled'), 'true');
  await pw.waitForTimeout(2300);  // two ticks fall due while the report is open
  assert.equal(await page.evaluate(() => window.torvik.reports), 1, 'no second report while one is open');
  await pw.click('#reportOk');
  assert.equal(await dialog.isVisible(), false);
  // The run fails again at a later tick; then the button (the stop branch) ends it.
  await dialog.waitFor({ state: 'visible', timeout: 5000 });
  assert.equal(await page.evaluate(() => window.torvik.reports), 2);
  await page.press('Enter');  // closes the report
  await pw.click('#BitBtn1');
  const reports = await page.evaluate(() => window.torvik.reports);
  await pw.waitForTimeout(2500);
  assert.equal(await page.evaluate(() => window.torvik.reports), reports, 'stopped: no more reports');
  await page.done();
});

test('a long report wraps anywhere and scrolls inside the window', async () => {
  const page = await served.open({ viewport: { width: 800, height: 600 } });
  const pw = page.native;
  await pw.fill('#Edit2', 'x'.repeat(20000));
  await pw.click('#BitBtn1');
  await pw.locator('#report').waitFor({ state: 'visible' });
  const box = await page.evaluate(() => {
    const d = document.getElementById('report').getBoundingClientRect();
    const t = document.getElementById('reportText');
    return { top: d.top, bottom: d.bottom, left: d.left, right: d.right, sw: t.scrollWidth, cw: t.clientWidth,
             sh: t.scrollHeight, ch: t.clientHeight };
  });
  assert.ok(box.top >= 0 && box.left >= 0 && box.bottom <= 600 && box.right <= 800, JSON.stringify(box));
  assert.ok(box.sw <= box.cw, 'no line runs wider than the box');
  assert.ok(box.sh > box.ch, 'the text scrolls');
  assert.ok(await pw.locator('#reportOk').isVisible());
  await page.done();
});

test('the pop-up menu clears with its key, greys Start while running, and running locks the inputs', async () => {
  const page = await served.open();
  const pw = page.native;
  await mouseDrag(page, '-', 100, 50);
  await mouseDrag(page, '+', 200, 80);
  const menu = pw.locator('#PopupControll');
  await pw.click('#Edit1', { button: 'right' });
  assert.equal(await menu.isVisible(), false, 'an input field has a menu of its own');
  await pw.click('#Image3', { button: 'right', position: { x: 300, y: 100 } });
  assert.equal(await menu.isVisible(), true);
  assert.deepEqual(await menu.locator('[role=menuitem]').allTextContents(), menuCaptions);
  assert.deepEqual(await menu.locator('u').allTextContents(), ['S', 'E', 'C'], 'the accelerators are underlined');
  await page.press('e');  // greyed: nothing happens
  assert.equal(await pw.locator('#Edit1').isEnabled(), true);
  await page.press('s');
  assert.equal(await menu.isVisible(), false);
  for (const id of ['#Edit1', '#Edit2']) assert.equal(await pw.locator(id).isEnabled(), false, `${id} locked`);
  assert.equal(await pw.locator('#StringGrid1').getAttribute('aria-readonly'), 'true');
  assert.equal(await pw.locator('#drawLocus').isEnabled(), true, 'the options stay usable');
  // The locked sheet takes no typing and keeps its colours.
  await pw.click('#cell-1-1');
  await page.type('5');
  assert.equal(await pw.locator('#StringGrid1 .editor').count(), 0);
  const colour = await page.evaluate(() => getComputedStyle(document.getElementById('cell-2-1')).backgroundColor);
  assert.equal(colour, 'rgb(255, 255, 255)');
  await pw.click('#Image3', { button: 'right', position: { x: 300, y: 100 } });
  assert.equal(await pw.locator('#menu-Start').getAttribute('aria-disabled'), 'true');
  await page.press('c');  // clearing does not stop the run
  assert.equal(await caption(page), prefix);
  await nextFrame(page);
  assert.equal((await sheetRows(page)).length, 2);
  assert.deepEqual((await sheetRows(page))[1], ['', '', '', '', '', '', '', '', '']);
  assert.equal(await fieldPixel(page, 100, 50), null, 'the field shows the window colour again');
  assert.equal(await pw.locator('#Edit1').isEnabled(), false);
  await pw.click('#Image3', { button: 'right', position: { x: 300, y: 100 } });
  await page.press('e');
  assert.equal(await pw.locator('#Edit1').isEnabled(), true, 'stopped through the menu');
  await page.done();
});

test('a column widens by a drag of its header border, fits its texts by a double click there, and not while running', async () => {
  const page = await served.open();
  const pw = page.native;
  await mouseDrag(page, '-', 100, 50);
  const width = (col, row = 1) => page.evaluate(([c, r]) => document.getElementById(`cell-${c}-${r}`).offsetWidth, [col, row]);
  const textFits = (col) => page.evaluate((c) => {
    const span = document.querySelector(`#cell-${c}-1 .text`);
    return span.scrollWidth <= span.clientWidth;
  }, col);
  const border = async (col) => {
    const r = await pw.locator(`#cell-${col}-0`).boundingBox();
    return { x: r.x + r.width, y: r.y + r.height / 2 };
  };
  const start = await width(7);
  assert.equal(await textFits(7), false, 'the charge is cut at the designed width');

  const scale = await page.evaluate(() => document.getElementById('Form1').getBoundingClientRect().width / document.getElementById('Form1').offsetWidth);
  // A double click on the mass column's border fits it to its texts.
  let b = await border(8);
  await pw.mouse.dblclick(b.x, b.y);
  assert.equal(await textFits(8), true);
  assert.ok(await width(8) > start, 'wider than designed');

  // A drag of the charge column's border 30 px (of the window) to the right.
  b = await border(7);
  await pw.mouse.move(b.x, b.y);
  assert.equal(await page.evaluate(() => document.querySelector('.gridframe').style.cursor), 'col-resize');
  await pw.mouse.down();
  await pw.mouse.move(b.x + 15 * scale, b.y, { steps: 3 });
  await pw.mouse.move(b.x + 30 * scale, b.y, { steps: 3 });
  await pw.mouse.up();
  assert.equal(await width(7), start + 30, 'every cell of the column');
  assert.equal(await width(7, 0), start + 30, 'the header too');
  assert.equal(await width(6), start, 'its neighbour keeps its width');
  assert.equal(await pw.locator('#StringGrid1 .editor').count(), 0, 'no editor opened');

  // And a drag to the left narrows a column down to a few pixels, no less.
  b = await border(1);
  await pw.mouse.move(b.x, b.y);
  await pw.mouse.down();
  await pw.mouse.move(b.x - 200 * scale, b.y, { steps: 4 });
  await pw.mouse.up();
  assert.equal(await width(1), 4 + (start - 50));

  // Running, the sheet is locked: its borders do not move.
  await pw.click('#BitBtn1');
  b = await border(2);
  await pw.mouse.move(b.x, b.y);
  await pw.mouse.down();
  await pw.mouse.move(b.x + 40 * scale, b.y, { steps: 3 });
  await pw.mouse.up();
  await pw.mouse.dblclick(b.x, b.y);
  assert.equal(await width(2), start);
  await pw.click('#BitBtn1');
  await page.done();
});

test('the tab order, Tab out of the sheet editor, and Enter as the default button', async () => {
  const page = await served.open();
  const pw = page.native;
  assert.equal(await focused(page), 'StringGrid1', 'the sheet has the focus first');
  const order = ['BitBtn1', 'Edit1', 'Edit2', 'drawLocus', 'ArrowREqualZero', 'Image1', 'Image2', 'StringGrid1'];
  for (const id of order) { await page.press('Tab'); assert.equal(await focused(page), id); }
  for (const id of order.slice(0, -1).reverse()) { await page.press('Shift+Tab'); assert.equal(await focused(page), id); }
  await page.press('Shift+Tab');
  assert.equal(await focused(page), 'StringGrid1');

  // Typing in the sheet edits a cell; Tab leaves the editor, keeping the text.
  await mouseDrag(page, '+', 100, 50);
  await pw.click('#cell-1-1');
  await page.type('12.5');
  assert.equal(await page.evaluate(() => window.torvik.module.cell(1, 1)), '12.5', 'stored at every keystroke');
  await page.press('Tab');
  assert.equal(await focused(page), 'BitBtn1');
  await nextFrame(page);
  assert.equal((await sheetRows(page))[1][1], '12.5');

  // Shift+Tab leaves an open editor backwards, keeping the text; Escape puts the old text back.
  await pw.click('#cell-3-1');
  await page.type('-4');
  await page.press('Shift+Tab');
  assert.equal(await focused(page), 'Image2');
  assert.equal(await page.evaluate(() => window.torvik.module.cell(3, 1)), '-4');
  await pw.click('#cell-3-1');
  await page.type('99');
  await page.press('Escape');
  assert.equal(await page.evaluate(() => window.torvik.module.cell(3, 1)), '-4');

  // Enter in the sheet opens its editor and does not press the button.
  await pw.click('#cell-2-1');
  await page.press('Enter');
  assert.equal(await pw.locator('#StringGrid1 .editor').count(), 1);
  assert.equal(await pw.locator('#Edit1').isEnabled(), true);
  await page.press('Escape');

  // Enter with Shift presses nothing; Enter alone presses the button from a field.
  await pw.focus('#Edit2');
  await page.press('Shift+Enter');
  assert.equal(await pw.locator('#Edit1').isEnabled(), true);
  await page.press('Enter');
  assert.equal(await pw.locator('#Edit1').isEnabled(), false, 'started');
  await pw.focus('#drawLocus');
  await page.press('Enter');
  assert.equal(await pw.locator('#Edit1').isEnabled(), true, 'stopped from a check box');
  await page.done();
});

// A run failing at every tick: Enter closes the report and, right after it,
// Enter in the sheet stops the run, as on the desktop.
test('right after a report of a running step, Enter in the sheet stops the run', async () => {
  const page = await served.open();
  const pw = page.native;
  await mouseDrag(page, '+', 100, 50);
  await pw.fill('#Edit1', 'k0?');
  await pw.fill('#Edit2', '0.5');  // the first report comes well after the focus is back in the sheet
  await pw.focus('#StringGrid1');
  await page.press('Enter');  // the sheet keeps Enter: an editor opens
  await page.press('Escape');
  await pw.click('#BitBtn1');
  await pw.focus('#StringGrid1');
  await pw.locator('#report').waitFor({ state: 'visible' });
  await page.press('Enter');  // OK
  assert.equal(await page.evaluate(() => document.activeElement.id), 'StringGrid1', 'the focus is back in the sheet');
  await page.press('Enter');
  assert.equal(await pw.locator('#Edit1').isEnabled(), true, 'stopped');
  assert.equal(await pw.locator('#StringGrid1 .editor').count(), 0);
  await page.done();
});

// dt = -0.05 s gives the longest interval, 2^32 − 50 ms: longer than a
// browser's timeout takes, which would fire at once if handed it whole.
test('the longest interval waits quietly: no tick and no busy page', async () => {
  const page = await served.open();
  const pw = page.native;
  await mouseDrag(page, '+', 100, 50);
  await pw.fill('#Edit2', '-0.05');
  await page.evaluate(() => {
    const M = window.torvik.module;
    const pump = M.pump;
    window.pumps = 0;
    M.pump = function () { ++window.pumps; return pump.call(this); };
  });
  await pw.click('#BitBtn1');
  const due = await page.evaluate(() => window.torvik.module.nextTickDue() - performance.now());
  assert.ok(Math.abs(due - (2 ** 32 - 50)) < 1000, `the next tick in ${due} ms`);
  await pw.waitForTimeout(1000);
  assert.equal(await page.evaluate(() => window.torvik.module.tickCount()), 0);
  assert.ok(await page.evaluate(() => window.pumps) <= 2, 'the page sleeps until the tick is due');
  await page.done();
});

test('hints show after a rest, the nearest control\'s or the window\'s', async () => {
  const page = await served.open();
  const pw = page.native;
  const hint = (name) => layout.Controls.find((c) => c.Name === name).Hint;
  const cases = [['#Edit2', hint('Edit2')], ['#Label1', layout.Form1.Hint], ['#Image1', hint('Image1')]];
  for (const [selector, text] of cases) {
    const p = await centre(page, selector);
    // The look 200 ms after the pointer came to rest says something only if
    // it came within 500 ms: on a busy machine it may not, and the pointer
    // goes away and comes to rest there again.
    for (let attempt = 1; ; ++attempt) {
      const moved = Date.now();
      await page.mouseMove(p.x, p.y);
      await pw.waitForTimeout(200);
      const early = await pw.locator('#hint').isVisible();
      if (Date.now() - moved < 500) {
        assert.equal(early, false, `${selector}: not before 500 ms`);
        break;
      }
      assert.ok(attempt < 10, `${selector}: ${attempt} looks, none within 500 ms of the rest`);
      await page.mouseMove(1000, 700);
    }
    await pw.waitForTimeout(500);
    assert.equal(await pw.locator('#hint').textContent(), text, selector);
    assert.equal(await pw.locator('#hint').isVisible(), true);
    await page.mouseMove(1000, 700);
  }
  await page.done();
});

test('under a German locale the numbers show with a comma, both ways', async () => {
  const page = await served.open({ locale: 'de-DE' });
  const pw = page.native;
  assert.equal(await pw.inputValue('#Edit2'), '0,05');
  assert.equal(await pw.inputValue('#Edit1'), '9000000000000000');
  await mouseDrag(page, '-', 100, 100);
  await mouseDrag(page, '-', 200, 100);
  await pw.fill('#Edit2', '1');
  await pw.click('#BitBtn1');
  await pw.waitForFunction(() => window.torvik.module.tickCount() >= 1, null, { polling: 'raf', timeout: 5000 });
  await pw.click('#BitBtn1');
  await nextFrame(page);
  const expected = native(['step', '9000000000000000', '1', '-', '100', '100', '-', '200', '100'])
    .trimEnd().split('\n').slice(1, -1).map((line) => line.split('\t').map((t) => t.replace('.', ',')));
  assert.deepEqual((await sheetRows(page)).slice(1), expected);
  assert.equal(await page.evaluate(() => window.torvik.reports), 0, '"0,05" and the sheet\'s texts are read');
  await page.done();
});

// The page takes the decimal symbol from its own table (separator_table.js,
// made from the locale data, which separators.js reads), not from the
// browser's number format, whose first use holds the page for long: where the
// browser knows a language and region, the table gives its symbol.
test('the decimal symbol by language agrees with the browser\'s own number format', async () => {
  const page = await served.open();
  // The table and the code that reads it, as one script.
  const source = ['separator_table.js', 'separators.js']
    .map((name) => readFileSync(join(root, 'web/site', name), 'utf8').replace(/^import .*$/gm, '').replace(/^export /gm, ''))
    .join('\n');
  const tags = ['ja', 'ja-JP', 'en', 'en-US', 'en-GB', 'en-IN', 'en-ZA', 'en-DE', 'de', 'de-DE', 'de-AT', 'de-CH', 'fr-FR',
                'fr-CA', 'fr-CH', 'it-IT', 'it-CH', 'es', 'es-ES', 'es-MX', 'es-419', 'es-US', 'pt-BR', 'pt-PT', 'ru-RU', 'pl-PL',
                'nl-NL', 'sv-SE', 'fi-FI', 'da-DK', 'nb-NO', 'cs-CZ', 'tr-TR', 'el-GR', 'uk-UA', 'zh-CN', 'zh-TW',
                'zh-Hant-TW', 'ko-KR', 'vi-VN', 'th-TH', 'id-ID', 'hi-IN', 'ar', 'ar-EG', 'ar-SA', 'ar-MA', 'fa-IR', 'he-IL',
                'ms-MY', 'ta-IN', 'bn-BD', 'ur-PK', 'sw-KE'];
  // Evaluated as the protocol's own script: the page's policy allows no code made from text.
  const found = await page.native.evaluate(`(() => {
    ${source}
    const tags = ${JSON.stringify(tags)};
    const known = tags.filter((tag) => Intl.NumberFormat.supportedLocalesOf([tag]).length);
    return {
      known: known.length,
      differ: known.map((tag) => [tag, decimalSymbol(tag),
                                  new Intl.NumberFormat(tag).formatToParts(1.5).find((p) => p.type === 'decimal').value])
        .filter(([, ours, browsers]) => ours !== browsers),
      none: ['C', '', 'POSIX'].map(decimalSymbol),
    };
  })()`);
  assert.ok(found.known >= 40, `the browser knows ${found.known} of the ${tags.length} tags`);
  assert.deepEqual(found.differ, [], '[tag, the table\'s, the browser\'s]');
  assert.deepEqual(found.none, ['', '', ''], 'no language: the module\'s "."');
  await page.done();
});
