// The page survives what a pupil does to it, in the engine TORVIK_ENGINE names
// (chromium or firefox): a drag that a report interrupts, Enter in a report
// whose button lost the focus, sideways swipes (Chromium's swipe goes back a
// page), and a seeded run of random use.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launch } from './monkey-engines.mjs';
import { captionCount, checkPage, monkey, perform, point, watchReports } from './monkey-run.mjs';
import { serve } from './support.mjs';

const engine = process.env.TORVIK_ENGINE || 'chromium';
let server, browser;
before(async () => { server = await serve(); browser = await launch(engine); });
after(async () => { await browser.close(); await server.stop(); });

async function newPage(options) {
  const page = await browser.newPage(options);
  await page.goto(server.url);
  await watchReports(page);
  return page;
}

const count = async (page) => captionCount(await page.evaluate(() => document.title));
const reportOpen = (page) => page.evaluate(() => document.getElementById('report').open);
const ghosts = (page) => page.evaluate(() => document.querySelectorAll('.dragghost').length);

// A pointer of either kind, pressed, moved and released in whole pixels.
function pointer(page, kind) {
  return kind === 'mouse'
    ? { down: async (p) => { await page.mouseMove(p.x, p.y); await page.mouseDown(); },
        move: (p) => page.mouseMove(p.x, p.y), up: () => page.mouseUp() }
    : { down: (p) => page.touchStart(p.x, p.y), move: (p) => page.touchMove(p.x, p.y), up: () => page.touchEnd() };
}

async function drag(page, kind, icon, fx, fy) {
  const hand = pointer(page, kind);
  const from = await point(page, icon, 0.5, 0.5);
  const to = await point(page, '#Image3', fx, fy);
  await hand.down(from);
  for (let k = 1; k <= 6; ++k) await hand.move({ x: from.x + (to.x - from.x) * k / 6, y: from.y + (to.y - from.y) * k / 6 });
  await hand.up();
}

// Stops a run whose every tick fails: the report is closed, then the button
// pressed; a report that comes in between takes the click, and both are tried again.
async function stopRun(page) {
  for (let k = 0; k < 20 && await page.evaluate(() => window.torvik.module.running()); ++k) {
    if (await reportOpen(page)) await page.key('Enter');
    await page.click(await point(page, '#BitBtn1', 0.5, 0.5));
  }
  if (await reportOpen(page)) await page.key('Enter');
  assert.equal(await page.evaluate(() => window.torvik.module.running()), false, 'the run stopped');
}

// Each tick fails on the cell, so a report opens 0.5 s after the start; the
// pointer is pressed on the electron icon and kept moving until it does. A
// press that came after the report (a slow machine) is tried again.
for (const kind of ['mouse', 'finger']) {
  test(`a report that opens during a ${kind} drag ends the drag, which leaves nothing behind`, async () => {
    const page = await newPage();
    await drag(page, kind, '#Image1', 0.2, 0.3);
    assert.equal(await count(page), 1);
    await page.click(await point(page, '#cell-1-1', 0.5, 0.5));
    await page.type('a');
    await page.key('Enter');
    await page.click(await point(page, '#Edit2', 0.5, 0.5));
    await page.key('a', { ctrl: true });
    await page.type('0.5');

    const hand = pointer(page, kind);
    const icon = await point(page, '#Image2', 0.5, 0.5);
    const field = await point(page, '#Image3', 0.6, 0.5);
    let interrupted = false;
    for (let attempt = 0; attempt < 5 && !interrupted; ++attempt) {
      if (await reportOpen(page)) await page.key('Enter');
      else await page.evaluate(() => document.getElementById('BitBtn1').click());
      await hand.down(icon);
      const pressedFirst = await ghosts(page) === 1 && !await reportOpen(page);
      for (let k = 1; k <= 200 && !await reportOpen(page); ++k) {
        await hand.move({ x: icon.x + (field.x - icon.x) * (k % 20) / 20, y: icon.y + (field.y - icon.y) * (k % 20) / 20 });
        await page.wait(10);
      }
      interrupted = pressedFirst && await reportOpen(page);
      if (!interrupted) await hand.up();
    }
    assert.ok(interrupted, 'the report opened while the icon was being dragged');
    assert.equal(await ghosts(page), 0, 'the dragged copy of the icon is gone');
    assert.equal(await page.evaluate(() => document.getElementById('Image2').style.cursor), '', 'the icon\'s own cursor');

    // The same pointer goes on moving over the icon and the field, and is released on the field: no drop.
    for (const p of [icon, field, icon, field]) await hand.move(p);
    await hand.up();
    await stopRun(page);
    assert.equal(await count(page), 1, 'the interrupted drag dropped nothing');
    for (const p of [icon, { x: icon.x + 3, y: icon.y + 2 }, field, icon]) await page.mouseMove(p.x, p.y);

    // The window is as after a cancelled drag: the next one, with the same kind of pointer, drops.
    await drag(page, kind, '#Image2', 0.7, 0.6);
    assert.equal(await count(page), 2);
    assert.equal(await ghosts(page), 0);
    assert.deepEqual(page.errors, [], 'errors in the page');
    await checkPage(page);
    await page.close();
  });
}

// A click on the report's text, or around it, takes the focus from OK; Enter
// still answers OK there, as in a message box.
test('Enter closes the report after a click on its text or around it', async () => {
  const page = await newPage();
  const clickField = async () => page.click(await point(page, '#Edit2', 0.5, 0.5));
  await clickField();
  await page.key('a', { ctrl: true });
  await page.type('abc');
  for (const [selector, fx, fy] of [['#reportText', 0.5, 0.5], ['viewport', 0.02, 0.98]]) {
    await stopRun(page);  // the timer of the half-started run
    await clickField();
    const reports = await page.evaluate(() => window.torvik.reports);
    await page.key('Enter');  // starts, and the report opens: the same Enter does not close it
    assert.equal(await reportOpen(page), true, 'the report of the start');
    assert.equal(await page.evaluate(() => window.torvik.reports), reports + 1, 'one report');
    await page.click(await point(page, selector, fx, fy));
    assert.notEqual(await page.evaluate(() => document.activeElement.id), 'reportOk', `a click on ${selector} took the focus`);
    await page.key('Enter');
    assert.equal(await reportOpen(page), false, `Enter after a click on ${selector}`);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Edit2', 'the focus is back in the field');
  }
  // At once after a click opened it, Enter on OK answers it too.
  await stopRun(page);
  await page.click(await point(page, '#BitBtn1', 0.5, 0.5));
  assert.equal(await reportOpen(page), true);
  await page.key('Enter');
  assert.equal(await reportOpen(page), false, 'Enter at once after the report opened');
  await stopRun(page);
  assert.deepEqual(page.errors, [], 'errors in the page');
  await checkPage(page);
  await page.close();
});

// Chromium goes back a page when a sideways finger swipe scrolls nothing; the
// page came after a first one here, so such a swipe would leave it.
if (engine === 'chromium') {
  test('a sideways swipe anywhere stays on the page; the widened sheet still scrolls and a pinch still zooms', async () => {
    const page = await browser.newPage();
    await page.blank();
    await page.goto(server.url);
    await watchReports(page);
    const left = [];
    page.native.on('framenavigated', (frame) => { if (frame === page.native.mainFrame()) left.push(frame.url()); });
    await drag(page, 'finger', '#Image1', 0.2, 0.3);
    await drag(page, 'mouse', '#Image2', 0.5, 0.6);
    await page.evaluate(() => { window.stayed = true; });
    const swipe = async (selector, fx, fy, dx) => {
      const p = await point(page, selector, fx, fy);
      await page.touchStart(p.x, p.y);
      for (let k = 1; k <= 12; ++k) { await page.touchMove(p.x + dx * k / 12, p.y); await page.wait(16); }
      await page.touchEnd();
      await page.wait(100);
      assert.deepEqual(left, [], `a swipe over ${selector} left the page`);
    };
    const places = [['#StringGrid1', 0.2, 0.5], ['#Edit1', 0.1, 0.5], ['#Edit2', 0.1, 0.5], ['#Label1', 0.1, 0.5],
                    ['#Form1', 0.95, 0.97], ['#titlebar', 0.2, 0.5], ['viewport', 0.9, 0.9]];
    for (const [selector, fx, fy] of places) await swipe(selector, fx, fy, 300);

    // With the report open: over its text, its button and the dimmed page around it.
    await page.click(await point(page, '#Edit2', 0.5, 0.5));
    await page.key('a', { ctrl: true });
    await page.type('abc');
    await page.key('Enter');
    await page.waitFor(() => document.getElementById('report').open, 'the report');
    for (const [selector, fx, fy] of [['#reportText', 0.1, 0.5], ['#reportOk', 0.5, 0.5], ['viewport', 0.05, 0.95]]) {
      await swipe(selector, fx, fy, 300);
    }
    await page.key('Enter');
    await stopRun(page);

    // A column widened past the sheet's frame: a swipe to the left scrolls the sheet, one back scrolls it home.
    await perform(page, { do: 'border', col: 8, dx: 300, double: false });
    const scrolled = () => page.evaluate(() => document.querySelector('.gridframe').scrollLeft);
    await swipe('.gridframe', 0.7, 0.6, -200);
    assert.ok(await scrolled() > 0, 'the sheet scrolled');
    await swipe('.gridframe', 0.2, 0.6, 400);
    assert.equal(await scrolled(), 0);

    // Two fingers spread over the sheet still zoom the page in.
    const c = await point(page, '.gridframe', 0.5, 0.5);
    const fingers = (d) => [{ id: 1, x: c.x - d, y: c.y }, { id: 2, x: c.x + d, y: c.y }];
    await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(20) });
    for (let k = 1; k <= 15; ++k) {
      await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(20 + 8 * k) });
      await page.wait(16);
    }
    await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitFor(() => visualViewport.scale > 1.5, 'zoomed in');
    await page.wait(1000);
    assert.deepEqual(left, []);
    assert.equal(page.url(), server.url);
    assert.equal(await page.evaluate(() => window.stayed), true, 'the same page');
    assert.equal(await count(page), 2, 'with its particles');
    assert.deepEqual(page.errors, [], 'errors in the page');
    await page.close();
  });
}

test('a seeded run of random use leaves the page whole after every action', async () => {
  const seed = Number(process.env.TORVIK_MONKEY_SEED || 20261217);
  const log = [];
  const result = await monkey({ browser, url: server.url, seed, actions: Number(process.env.TORVIK_MONKEY_ACTIONS || 60),
                                log: (line) => log.push(line) });
  assert.equal(result.fault, null, `seed ${seed}, after:\n${log.slice(-15).join('\n')}`);
  // The seed's run is one worth having: particles placed, a run, reports shown and closed.
  const { seen, counts } = result;
  assert.ok(seen.particles >= 2 && seen.running > 0 && seen.reports > 0 && counts.report > 0, JSON.stringify(result));
});
