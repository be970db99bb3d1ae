// The page in Chromium, driven as a person drives it: drags with a mouse and
// a finger, the button, the keyboard, the pop-up menu, the report, a comma
// locale, no network after the first visit, and an accessibility check. The
// ticks compared with the native program's, in every engine: scenario.mjs.
import AxeBuilder from '@axe-core/playwright';
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { browser, native, openPage, pngPixels, serve, xpm } from './support.mjs';

let server, chromium;
before(async () => { server = await serve(); chromium = await browser(); });
after(async () => { await chromium.close(); await server.stop(); });

// A fresh page; done() closes it, after the check that nothing the page ran,
// in any of its modules, threw.
async function newPage(options = {}) {
  const context = await chromium.browser.newContext({ viewport: { width: 1024, height: 768 }, ...options });
  const page = await openPage(context, server.url);
  page.done = async () => {
    assert.deepEqual(page.torvikErrors, [], 'errors in the page');
    await context.close();
  };
  return page;
}

const caption = (page) => page.evaluate(() => document.title);
const sheetRows = (page) => page.evaluate(() => [...document.querySelectorAll('#StringGrid1 tr')]
  .map((tr) => [...tr.cells].map((c) => c.querySelector('.text').textContent)));

// Where a point of the field lies on the page.
async function fieldAt(page, x, y) {
  const r = await page.locator('#Image3').boundingBox();
  return { x: r.x + (x + 0.5) * r.width / 631, y: r.y + (y + 0.5) * r.height / 279 };
}

async function centre(page, selector) {
  const r = await page.locator(selector).boundingBox();
  return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
}

// A drag with the mouse from an icon to a point of the field.
async function mouseDrag(page, icon, x, y) {
  const from = await centre(page, icon === '+' ? '#Image1' : '#Image2');
  const to = await fieldAt(page, x, y);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + 10, from.y - 10, { steps: 2 });
  await page.mouse.move(to.x, to.y, { steps: 6 });
  await page.mouse.up();
}

// A drag with a finger, as the touch screen reports it.
async function touchDrag(page, icon, x, y) {
  const cdp = await page.context().newCDPSession(page);
  const from = await centre(page, icon === '+' ? '#Image1' : '#Image2');
  const to = await fieldAt(page, x, y);
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y }] : [] });
  await touch('touchStart', from);
  for (let k = 1; k <= 6; ++k) await touch('touchMove', { x: from.x + (to.x - from.x) * k / 6, y: from.y + (to.y - from.y) * k / 6 });
  await touch('touchEnd');
  await cdp.detach();
}

// The field's pixels as the page shows them, #rrggbb, or null where it is see-through.
function fieldPixel(page, x, y) {
  return page.evaluate(([x, y]) => {
    const d = document.querySelector('#Image3 canvas').getContext('2d').getImageData(x, y, 1, 1).data;
    return d[3] === 0 ? null : '#' + [d[0], d[1], d[2]].map((v) => v.toString(16).padStart(2, '0')).join('');
  }, [x, y]);
}
const nextFrame = (page) => page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));

const prefix = 'トルヴィク - 粒子数：';
const full = '\u3000※これ以上は粒子を置けません！';

test('mouse drags place up to eight particles, the caption counts them and a ninth is refused', async () => {
  const page = await newPage();
  assert.equal(await caption(page), 'トルヴィク');
  assert.equal(await page.locator('#caption').textContent(), 'トルヴィク', 'the title bar line shows the caption');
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
  const expected = [['100', '50'], ['615', '263'], ['0', '0'], ['300', '120'], ['614', '262'], ['20', '200'],
                    ['450', '30'], ['500', '200']];
  assert.deepEqual(rows.slice(1).map((r) => r.slice(1, 3)), expected, 'the drop points, clamped into the field');
  assert.equal(rows[1][0], '\u3000粒子1');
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
  assert.equal(await fieldPixel(page, 200, 150), '#ffffff', 'the rest of the field is white');
  assert.deepEqual(page.torvikErrors, []);
  await page.done();
});

test('a finger drags the icons too, and a long press opens the menu', async () => {
  const page = await newPage({ hasTouch: true });
  await touchDrag(page, '-', 120, 60);
  await touchDrag(page, '+', 300, 100);
  assert.equal(await caption(page), prefix + '2');
  await nextFrame(page);
  // Under a finger the icon goes above and to the left of it, 16 px clear of it
  // (at 1.6× here, 26 px of the field), and the particle lands where the icon shows.
  assert.deepEqual((await sheetRows(page)).slice(1).map((r) => r.slice(1, 3)), [['94', '34'], ['274', '74']]);
  const cdp = await page.context().newCDPSession(page);
  const at = await fieldAt(page, 400, 200);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
  await page.waitForTimeout(800);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  assert.equal(await page.locator('#PopupControll').isVisible(), true, 'the menu after a long press');
  await page.locator('#menu-Clear').tap();
  assert.equal(await caption(page), prefix);
  await page.done();
});

// The page repaints the field from the drawing done since its last frame; what
// it shows must be the program's picture exactly, with trails and without.
test('the field shows the picture the program holds, pixel for pixel, while particles move', async () => {
  const page = await newPage();
  for (const [icon, x, y] of [['-', 100, 100], ['-', 130, 105], ['+', 300, 200], ['+', 320, 60]]) {
    await mouseDrag(page, icon, x, y);
  }
  await page.fill('#Edit2', '0.01');
  const same = () => page.evaluate(() => {
    const canvas = document.querySelector('#Image3 canvas');
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const held = window.torvik.module.fieldPixels();
    let differ = 0;
    for (let i = 0; i < held.length; ++i) if (shown[i] !== held[i]) ++differ;
    return differ;
  });
  for (const trails of [false, true]) {
    await page.setChecked('#drawLocus', trails);
    await page.click('#BitBtn1');
    await page.waitForTimeout(400);
    await page.click('#BitBtn1');
    await nextFrame(page);
    assert.ok(await page.evaluate(() => window.torvik.module.tickCount()) > 0);
    assert.equal(await same(), 0, `trails ${trails}: bytes that differ`);
  }
  await page.done();
});

test('a bad dt: the report, never two open, and the half-started run', async () => {
  const page = await newPage();
  await mouseDrag(page, '+', 100, 50);
  await page.fill('#Edit2', 'abc');
  await page.click('#BitBtn1');
  const dialog = page.locator('#report');
  await dialog.waitFor({ state: 'visible' });
  assert.equal(await page.locator('#reportTitle').textContent(), 'torvik');
  assert.equal(await page.locator('#reportText').textContent(), "'abc' は浮動小数点数ではありません.");
  assert.equal(await page.evaluate(() => document.activeElement.id), 'reportOk', 'OK has the focus');
  // Half-started: the timer runs at its old 1000 ms while the controls show a stopped run.
  assert.equal(await page.locator('#Edit2').isEnabled(), true);
  assert.equal(await page.locator('#menu-Start').getAttribute('aria-disabled'), 'false');
  assert.equal(await page.locator('#menu-Stop').getAttribute('aria-disabled'), 'true');
  await page.waitForTimeout(2300);  // two ticks fall due while the report is open
  assert.equal(await page.evaluate(() => window.torvik.reports), 1, 'no second report while one is open');
  await page.click('#reportOk');
  assert.equal(await dialog.isVisible(), false);
  // The run fails again at a later tick; then the button (the stop branch) ends it.
  await dialog.waitFor({ state: 'visible', timeout: 5000 });
  assert.equal(await page.evaluate(() => window.torvik.reports), 2);
  await page.keyboard.press('Enter');  // closes the report
  await page.click('#BitBtn1');
  const reports = await page.evaluate(() => window.torvik.reports);
  await page.waitForTimeout(2500);
  assert.equal(await page.evaluate(() => window.torvik.reports), reports, 'stopped: no more reports');
  await page.done();
});

test('a long report wraps anywhere and scrolls inside the window', async () => {
  const page = await newPage({ viewport: { width: 800, height: 600 } });
  await page.fill('#Edit2', 'x'.repeat(20000));
  await page.click('#BitBtn1');
  await page.locator('#report').waitFor({ state: 'visible' });
  const box = await page.evaluate(() => {
    const d = document.getElementById('report').getBoundingClientRect();
    const t = document.getElementById('reportText');
    return { top: d.top, bottom: d.bottom, left: d.left, right: d.right, sw: t.scrollWidth, cw: t.clientWidth,
             sh: t.scrollHeight, ch: t.clientHeight };
  });
  assert.ok(box.top >= 0 && box.left >= 0 && box.bottom <= 600 && box.right <= 800, JSON.stringify(box));
  assert.ok(box.sw <= box.cw, 'no line runs wider than the box');
  assert.ok(box.sh > box.ch, 'the text scrolls');
  assert.ok(await page.locator('#reportOk').isVisible());
  await page.done();
});

test('the pop-up menu clears with its key, greys Start while running, and running locks the inputs', async () => {
  const page = await newPage();
  await mouseDrag(page, '-', 100, 50);
  await mouseDrag(page, '+', 200, 80);
  const menu = page.locator('#PopupControll');
  await page.click('#Edit1', { button: 'right' });
  assert.equal(await menu.isVisible(), false, 'an input field has a menu of its own');
  await page.click('#Image3', { button: 'right', position: { x: 300, y: 100 } });
  assert.equal(await menu.isVisible(), true);
  assert.deepEqual(await menu.locator('[role=menuitem]').allTextContents(),
                   ['シミュレート開始(S)', '停止(E)', '粒子をクリア(C)']);
  assert.deepEqual(await menu.locator('u').allTextContents(), ['S', 'E', 'C'], 'the accelerators are underlined');
  await page.keyboard.press('e');  // greyed: nothing happens
  assert.equal(await page.locator('#Edit1').isEnabled(), true);
  await page.keyboard.press('s');
  assert.equal(await menu.isVisible(), false);
  for (const id of ['#Edit1', '#Edit2']) assert.equal(await page.locator(id).isEnabled(), false, `${id} locked`);
  assert.equal(await page.locator('#StringGrid1').getAttribute('aria-readonly'), 'true');
  assert.equal(await page.locator('#drawLocus').isEnabled(), true, 'the options stay usable');
  // The locked sheet takes no typing and keeps its colours.
  await page.click('#cell-1-1');
  await page.keyboard.type('5');
  assert.equal(await page.locator('#StringGrid1 .editor').count(), 0);
  const colour = await page.evaluate(() => getComputedStyle(document.getElementById('cell-2-1')).backgroundColor);
  assert.equal(colour, 'rgb(255, 255, 255)');
  await page.click('#Image3', { button: 'right', position: { x: 300, y: 100 } });
  assert.equal(await page.locator('#menu-Start').getAttribute('aria-disabled'), 'true');
  await page.keyboard.press('c');  // clearing does not stop the run
  assert.equal(await caption(page), prefix);
  await nextFrame(page);
  assert.equal((await sheetRows(page)).length, 2);
  assert.deepEqual((await sheetRows(page))[1], ['', '', '', '', '', '', '', '', '']);
  assert.equal(await fieldPixel(page, 100, 50), null, 'the field shows the window colour again');
  assert.equal(await page.locator('#Edit1').isEnabled(), false);
  await page.click('#Image3', { button: 'right', position: { x: 300, y: 100 } });
  await page.keyboard.press('e');
  assert.equal(await page.locator('#Edit1').isEnabled(), true, 'stopped through the menu');
  await page.done();
});

test('a column widens by a drag of its header border, fits its texts by a double click there, and not while running', async () => {
  const page = await newPage();
  await mouseDrag(page, '-', 100, 50);
  const width = (col, row = 1) => page.evaluate(([c, r]) => document.getElementById(`cell-${c}-${r}`).offsetWidth, [col, row]);
  const textFits = (col) => page.evaluate((c) => {
    const span = document.querySelector(`#cell-${c}-1 .text`);
    return span.scrollWidth <= span.clientWidth;
  }, col);
  const border = async (col) => {
    const r = await page.locator(`#cell-${col}-0`).boundingBox();
    return { x: r.x + r.width, y: r.y + r.height / 2 };
  };
  const start = await width(7);
  assert.equal(await textFits(7), false, 'the charge is cut at the designed width');

  const scale = await page.evaluate(() => document.getElementById('Form1').getBoundingClientRect().width / document.getElementById('Form1').offsetWidth);
  // A double click on the mass column's border fits it to its texts.
  let b = await border(8);
  await page.mouse.dblclick(b.x, b.y);
  assert.equal(await textFits(8), true);
  assert.ok(await width(8) > start, 'wider than designed');

  // A drag of the charge column's border 30 px (of the window) to the right.
  b = await border(7);
  await page.mouse.move(b.x, b.y);
  assert.equal(await page.evaluate(() => document.querySelector('.gridframe').style.cursor), 'col-resize');
  await page.mouse.down();
  await page.mouse.move(b.x + 15 * scale, b.y, { steps: 3 });
  await page.mouse.move(b.x + 30 * scale, b.y, { steps: 3 });
  await page.mouse.up();
  assert.equal(await width(7), start + 30, 'every cell of the column');
  assert.equal(await width(7, 0), start + 30, 'the header too');
  assert.equal(await width(6), start, 'its neighbour keeps its width');
  assert.equal(await page.locator('#StringGrid1 .editor').count(), 0, 'no editor opened');

  // And a drag to the left narrows a column down to a few pixels, no less.
  b = await border(1);
  await page.mouse.move(b.x, b.y);
  await page.mouse.down();
  await page.mouse.move(b.x - 200 * scale, b.y, { steps: 4 });
  await page.mouse.up();
  assert.equal(await width(1), 4 + (start - 50));

  // Running, the sheet is locked: its borders do not move.
  await page.click('#BitBtn1');
  b = await border(2);
  await page.mouse.move(b.x, b.y);
  await page.mouse.down();
  await page.mouse.move(b.x + 40 * scale, b.y, { steps: 3 });
  await page.mouse.up();
  await page.mouse.dblclick(b.x, b.y);
  assert.equal(await width(2), start);
  await page.click('#BitBtn1');
  await page.done();
});

test('the tab order, Tab out of the sheet editor, and Enter as the default button', async () => {
  const page = await newPage();
  const focused = () => page.evaluate(() => document.activeElement.id);
  assert.equal(await focused(), 'StringGrid1', 'the sheet has the focus first');
  const order = ['BitBtn1', 'Edit1', 'Edit2', 'drawLocus', 'ArrowREqualZero', 'Image1', 'Image2', 'StringGrid1'];
  for (const id of order) { await page.keyboard.press('Tab'); assert.equal(await focused(), id); }
  for (const id of order.slice(0, -1).reverse()) { await page.keyboard.press('Shift+Tab'); assert.equal(await focused(), id); }
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(), 'StringGrid1');

  // Typing in the sheet edits a cell; Tab leaves the editor, keeping the text.
  await mouseDrag(page, '+', 100, 50);
  await page.click('#cell-1-1');
  await page.keyboard.type('12.5');
  assert.equal(await page.evaluate(() => window.torvik.module.cell(1, 1)), '12.5', 'stored at every keystroke');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'BitBtn1');
  await nextFrame(page);
  assert.equal((await sheetRows(page))[1][1], '12.5');

  // Shift+Tab leaves an open editor backwards, keeping the text; Escape puts the old text back.
  await page.click('#cell-3-1');
  await page.keyboard.type('-4');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focused(), 'Image2');
  assert.equal(await page.evaluate(() => window.torvik.module.cell(3, 1)), '-4');
  await page.click('#cell-3-1');
  await page.keyboard.type('99');
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => window.torvik.module.cell(3, 1)), '-4');

  // Enter in the sheet opens its editor and does not press the button.
  await page.click('#cell-2-1');
  await page.keyboard.press('Enter');
  assert.equal(await page.locator('#StringGrid1 .editor').count(), 1);
  assert.equal(await page.locator('#Edit1').isEnabled(), true);
  await page.keyboard.press('Escape');

  // Enter with Shift presses nothing; Enter alone presses the button from a field.
  await page.focus('#Edit2');
  await page.keyboard.press('Shift+Enter');
  assert.equal(await page.locator('#Edit1').isEnabled(), true);
  await page.keyboard.press('Enter');
  assert.equal(await page.locator('#Edit1').isEnabled(), false, 'started');
  await page.focus('#drawLocus');
  await page.keyboard.press('Enter');
  assert.equal(await page.locator('#Edit1').isEnabled(), true, 'stopped from a check box');
  await page.done();
});

// A run failing at every tick: Enter closes the report and, right after it,
// Enter in the sheet stops the run, as on the desktop.
test('right after a report of a running step, Enter in the sheet stops the run', async () => {
  const page = await newPage();
  await mouseDrag(page, '+', 100, 50);
  await page.fill('#Edit1', 'k0?');
  await page.fill('#Edit2', '0.5');  // the first report comes well after the focus is back in the sheet
  await page.focus('#StringGrid1');
  await page.keyboard.press('Enter');  // the sheet keeps Enter: an editor opens
  await page.keyboard.press('Escape');
  await page.click('#BitBtn1');
  await page.focus('#StringGrid1');
  await page.locator('#report').waitFor({ state: 'visible' });
  await page.keyboard.press('Enter');  // OK
  assert.equal(await page.evaluate(() => document.activeElement.id), 'StringGrid1', 'the focus is back in the sheet');
  await page.keyboard.press('Enter');
  assert.equal(await page.locator('#Edit1').isEnabled(), true, 'stopped');
  assert.equal(await page.locator('#StringGrid1 .editor').count(), 0);
  await page.done();
});

test('on a high-density screen the window scales by whole device pixels and the icons stay sharp', async () => {
  const page = await newPage({ deviceScaleFactor: 2 });
  // 1024×768 takes the 640×480 window 1.6 times: 3 device pixels a layout pixel.
  const scale = await page.evaluate(() => new DOMMatrix(getComputedStyle(document.getElementById('Form1')).transform).a);
  assert.equal(scale * 2, 3);
  const shot = pngPixels(await page.locator('#Image1 canvas').screenshot({ scale: 'device' }));
  // The PNG's pixel blocks: each icon pixel is a 3×3 square of one colour.
  assert.equal(shot.width, 48);
  assert.equal(shot.height, 48);
  const positron = xpm('positron.xpm');
  let wrong = 0;
  for (let y = 0; y < 48; ++y) {
    for (let x = 0; x < 48; ++x) {
      if (shot.pixel(x, y) !== positron.pixel(Math.floor(x / 3), Math.floor(y / 3))) ++wrong;
    }
  }
  assert.equal(wrong, 0, 'device pixels that are not their icon pixel\'s colour');
  await page.done();
});

// dt = -0.05 s gives the longest interval, 2^32 − 50 ms: longer than a
// browser's timeout takes, which would fire at once if handed it whole.
test('the longest interval waits quietly: no tick and no busy page', async () => {
  const page = await newPage();
  await mouseDrag(page, '+', 100, 50);
  await page.fill('#Edit2', '-0.05');
  await page.evaluate(() => {
    const M = window.torvik.module;
    const pump = M.pump;
    window.pumps = 0;
    M.pump = function () { ++window.pumps; return pump.call(this); };
  });
  await page.click('#BitBtn1');
  const due = await page.evaluate(() => window.torvik.module.nextTickDue() - performance.now());
  assert.ok(Math.abs(due - (2 ** 32 - 50)) < 1000, `the next tick in ${due} ms`);
  await page.waitForTimeout(1000);
  assert.equal(await page.evaluate(() => window.torvik.module.tickCount()), 0);
  assert.ok(await page.evaluate(() => window.pumps) <= 2, 'the page sleeps until the tick is due');
  await page.done();
});

test('hints show after a rest, the nearest control\'s or the window\'s', async () => {
  const page = await newPage();
  const cases = [['#Edit2', '再描画までの間隔、計算時にも使用'], ['#Label1', '画面の上半分に粒子をドラッグ&ドロップしてください'],
                 ['#Image1', '陽電子：画面上方にドラッグ&ドロップ']];
  for (const [selector, text] of cases) {
    const p = await centre(page, selector);
    await page.mouse.move(p.x, p.y);
    await page.waitForTimeout(200);
    assert.equal(await page.locator('#hint').isVisible(), false, `${selector}: not before 500 ms`);
    await page.waitForTimeout(500);
    assert.equal(await page.locator('#hint').textContent(), text, selector);
    assert.equal(await page.locator('#hint').isVisible(), true);
    await page.mouse.move(1000, 700);
  }
  await page.done();
});

test('under a German locale the numbers show with a comma, both ways', async () => {
  const page = await newPage({ locale: 'de-DE' });
  assert.equal(await page.inputValue('#Edit2'), '0,05');
  assert.equal(await page.inputValue('#Edit1'), '9000000000000000');
  await mouseDrag(page, '-', 100, 100);
  await mouseDrag(page, '-', 200, 100);
  await page.fill('#Edit2', '1');
  await page.click('#BitBtn1');
  await page.waitForFunction(() => window.torvik.module.tickCount() >= 1, null, { polling: 'raf', timeout: 5000 });
  await page.click('#BitBtn1');
  await nextFrame(page);
  const expected = native(['step', '9000000000000000', '1', '-', '100', '100', '-', '200', '100'])
    .trimEnd().split('\n').slice(1, -1).map((line) => line.split('\t').map((t) => t.replace('.', ',')));
  assert.deepEqual((await sheetRows(page)).slice(1), expected);
  assert.equal(await page.evaluate(() => window.torvik.reports), 0, '"0,05" and the sheet\'s texts are read');
  await page.done();
});

test('after the first visit the page opens with the server gone', async () => {
  const own = await serve();
  const context = await chromium.browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await openPage(context, own.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await own.stop();
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  await mouseDrag(page, '+', 100, 50);
  assert.equal(await caption(page), prefix + '1');
  const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
  assert.equal(manifest.icons.length, 2);
  assert.deepEqual(page.torvikErrors, [], 'errors in the page');
  await context.close();
});

test('no WCAG 2.2 AA accessibility finding: fresh, with particles, a particle carried and a report open', async () => {
  const page = await newPage();
  const findings = async () => (await new AxeBuilder({ page })
    .withTags(['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa']).analyze()).violations
    .map((v) => `${v.id} (${v.impact}): ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
  assert.deepEqual(await findings(), [], 'fresh');
  await mouseDrag(page, '+', 100, 50);
  await page.focus('#Image2');
  await page.keyboard.press('Enter');
  await nextFrame(page);
  assert.deepEqual(await findings(), [], 'a particle carried');
  await page.keyboard.press('Escape');
  await page.fill('#Edit2', '?');
  await page.click('#BitBtn1');
  await page.locator('#report').waitFor({ state: 'visible' });
  assert.deepEqual(await findings(), [], 'the report open');
  await page.done();
});

// Placing from the keyboard alone, as a keyboard or switch user does it.
const marker = (page) => page.evaluate(() => {
  const m = document.querySelector('#Image3 .marker');
  if (!m || m.hidden) return null;
  const icon = m.querySelector('canvas');
  return { x: parseInt(m.style.left, 10) + 1, y: parseInt(m.style.top, 10) + 1,
           opacity: getComputedStyle(icon).opacity, border: getComputedStyle(m).borderTopStyle };
});
const announced = (page) => page.locator('#announce').textContent();
const fieldText = (page) => page.locator('#Image3').getAttribute('aria-label');

test('the keyboard places particles: Tab to an icon, Enter, the arrows, Enter; Escape and leaving put it back', async () => {
  const page = await newPage();
  const focused = () => page.evaluate(() => document.activeElement.id);
  await page.focus('#ArrowREqualZero');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'Image1');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'Image2');
  assert.equal(await page.locator('#Image2').evaluate((n) => getComputedStyle(n).outlineStyle), 'dotted', 'a focus ring');
  assert.equal(await marker(page), null);
  const fieldName = await page.evaluate(() => window.torvik.module.layout().controls.find((c) => c.name === 'Image3').accessibleName);
  assert.equal(await fieldText(page), fieldName + '：粒子はありません');

  // Space picks the electron up: the marker, faint in a dotted frame, at the field's centre.
  await page.keyboard.press('Space');
  await nextFrame(page);
  const start = await marker(page);
  assert.deepEqual(start, { x: 307, y: 131, opacity: '0.6', border: 'dotted' });
  assert.equal(await page.evaluate(() => document.scrollingElement.scrollTop), 0, 'Space did not scroll');
  for (const key of ['ArrowRight', 'ArrowRight', 'Shift+ArrowDown', 'Shift+ArrowLeft', 'ArrowUp']) await page.keyboard.press(key);
  await nextFrame(page);
  assert.deepEqual(await marker(page), { ...start, x: 307 + 2 - 10, y: 131 + 10 - 1 });
  await page.keyboard.press('Enter');
  await nextFrame(page);
  assert.equal(await marker(page), null, 'dropped');
  assert.equal(await caption(page), prefix + '1');
  assert.equal(await page.locator('#Edit1').isEnabled(), true, 'Enter on the icon did not press the button');
  assert.deepEqual((await sheetRows(page))[1].slice(1, 3), ['299', '140']);
  assert.match(await fieldText(page), /：粒子1 電子 x=299 y=140$/);
  assert.equal(await announced(page), '粒子数：1');

  // Picked up again, it starts where the last one went; Escape puts it back.
  await page.keyboard.press('Enter');
  await nextFrame(page);
  assert.deepEqual(await marker(page), { ...start, x: 299, y: 140 });
  await page.keyboard.press('Shift+ArrowRight');
  await page.keyboard.press('Escape');
  await nextFrame(page);
  assert.equal(await marker(page), null);
  assert.equal(await caption(page), prefix + '1');
  // Leaving the icon puts it back too.
  await page.keyboard.press('Enter');
  await page.keyboard.press('Shift+Tab');
  await nextFrame(page);
  assert.equal(await focused(), 'Image1');
  assert.equal(await marker(page), null);
  assert.equal(await caption(page), prefix + '1');

  // The positron; the marker stays within the places a drop can reach.
  await page.keyboard.press('Enter');
  for (let k = 0; k < 40; ++k) await page.keyboard.press('Shift+ArrowRight');
  await page.keyboard.press('Enter');
  await nextFrame(page);
  assert.deepEqual((await sheetRows(page))[2].slice(1, 3), ['615', '140']);
  assert.match(await fieldText(page), /：粒子1 電子 x=299 y=140、粒子2 陽電子 x=615 y=140$/);

  // Up to the eighth, which brings the full table's warning to the live region.
  for (let n = 3; n <= 8; ++n) { await page.keyboard.press('Enter'); await page.keyboard.press('Enter'); }
  await nextFrame(page);
  assert.equal(await caption(page), prefix + '8' + full);
  assert.equal(await announced(page), '粒子数：8' + full);
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  assert.equal(await caption(page), prefix + '8' + full, 'no ninth');
  assert.equal(await page.locator('#announce').getAttribute('role'), 'status');
  assert.equal(await page.locator('#announce').getAttribute('aria-live'), 'polite');

  // Cleared: the live region and the field's words say so at once.
  await page.click('#Image3', { button: 'right', position: { x: 300, y: 100 } });
  await page.click('#menu-Clear');
  await nextFrame(page);
  assert.equal(await announced(page), '粒子数：0');
  assert.match(await fieldText(page), /：粒子はありません$/);
  await page.done();
});

test('what assistive technology is told: the running button, the report as an alert, the number fields', async () => {
  const page = await newPage();
  const pressed = () => page.locator('#BitBtn1').getAttribute('aria-pressed');
  assert.equal(await pressed(), 'false');
  // Two positrons with a force a thousand times weaker than the preset: they
  // drift apart for many seconds (at the preset force they reach the field's
  // edges within a second, where the words stop changing).
  await mouseDrag(page, '+', 100, 50);
  await mouseDrag(page, '+', 200, 50);
  await page.fill('#Edit1', '9000000000000');
  await page.click('#BitBtn1');
  assert.equal(await pressed(), 'true', 'running');
  // While it runs, the field's words follow the particles, four times a second at the most.
  // Watched for 2 s, longer (up to 10 s) on a machine too busy to paint that often.
  const changes = await page.evaluate(() => new Promise((ok) => {
    const at = [];
    const start = performance.now();
    const watch = new MutationObserver(() => at.push(performance.now()));
    watch.observe(document.querySelector('#Image3'), { attributes: true, attributeFilter: ['aria-label'] });
    const look = () => {
      const waited = performance.now() - start;
      if (waited < 2000 || (at.length < 3 && waited < 10000)) return setTimeout(look, 100);
      watch.disconnect();
      ok(at);
    };
    look();
  }));
  assert.ok(changes.length >= 2, `the words follow the particles (${changes.length} changes)`);
  const gaps = changes.slice(1).map((t, i) => t - changes[i]);
  assert.ok(Math.min(...gaps) >= 200, `changes ${gaps.map(Math.round).join(', ')} ms apart`);
  await page.click('#BitBtn1');
  assert.equal(await pressed(), 'false', 'stopped');
  await page.focus('#Edit2');
  await page.keyboard.press('Enter');
  assert.equal(await pressed(), 'true', 'started by Enter');
  await page.click('#Image3', { button: 'right', position: { x: 300, y: 100 } });
  await page.click('#menu-Stop');
  assert.equal(await pressed(), 'false', 'stopped from the menu');

  // The fields and the sheet's editor bring up a number pad; the texts are read as before.
  for (const id of ['#Edit1', '#Edit2']) {
    assert.equal(await page.locator(id).getAttribute('type'), 'text');
    assert.equal(await page.locator(id).getAttribute('inputmode'), 'decimal');
    assert.equal(await page.locator(id).getAttribute('enterkeyhint'), 'go');
  }
  await page.click('#cell-1-1');
  await page.keyboard.press('F2');
  const editor = page.locator('#StringGrid1 .editor');
  assert.equal(await editor.getAttribute('inputmode'), 'decimal');
  assert.equal(await editor.getAttribute('enterkeyhint'), 'done');
  await page.keyboard.press('Escape');
  // A value cell is read with its column's and its row's headers.
  assert.equal(await page.locator('#cell-1-1').getAttribute('headers'), 'cell-1-0 cell-0-1');

  // The report: an alert dialog, named by its title and described by its text.
  await page.fill('#Edit2', 'abc');
  await page.click('#BitBtn1');
  const alert = page.getByRole('alertdialog', { name: 'torvik' });
  await alert.waitFor({ state: 'visible' });
  assert.equal(await alert.getAttribute('aria-modal'), 'true');
  const describedBy = await alert.getAttribute('aria-describedby');
  assert.equal(await page.locator('#' + describedBy).textContent(), "'abc' は浮動小数点数ではありません.");
  await page.done();
});
