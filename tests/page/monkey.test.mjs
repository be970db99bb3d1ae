// The page survives what a pupil does to it, in the engine TORVIK_ENGINE names
// (chromium or firefox): a drag that a report interrupts, Enter in a report
// whose button lost the focus, sideways swipes (Chromium's swipe goes back a
// page), and a seeded run of random use.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { clickAt, hand, point, until } from './driver.mjs';
import { engines } from './engines.mjs';
import { captionCount, checkPage, monkey, monkeyEngines, pageAddress, perform, watchReports } from './monkey-run.mjs';
import { servedPages } from './setup.mjs';

const engine = process.env.TORVIK_ENGINE || 'chromium';
if (!monkeyEngines.includes(engine)) throw new Error(`TORVIK_ENGINE: one of ${monkeyEngines.join(', ')}`);
const served = servedPages(engines[engine]);

async function newPage() {
  const page = await served.engine.open(served.server.url, { touch: true });
  await watchReports(page);
  return page;
}

const count = async (page) => captionCount(await page.evaluate(() => document.title));
const reportOpen = (page) => page.evaluate(() => document.getElementById('report').open);
const ghosts = (page) => page.evaluate(() => document.querySelectorAll('.dragghost').length);

async function drag(page, kind, icon, fx, fy) {
  const pointer = hand(page, kind);
  const from = await point(page, icon, 0.5, 0.5);
  const to = await point(page, '#Image3', fx, fy);
  await pointer.down(from);
  for (let k = 1; k <= 6; ++k) await pointer.move({ x: from.x + (to.x - from.x) * k / 6, y: from.y + (to.y - from.y) * k / 6 });
  await pointer.up();
}

// Stops a run whose every tick fails: the report is closed, then the button
// pressed; a report that comes in between takes the click, and both are tried again.
async function stopRun(page) {
  for (let k = 0; k < 20 && await page.evaluate(() => window.torvik.module.running()); ++k) {
    if (await reportOpen(page)) await page.press('Enter');
    await clickAt(page, await point(page, '#BitBtn1', 0.5, 0.5));
  }
  if (await reportOpen(page)) await page.press('Enter');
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
    await clickAt(page, await point(page, '#cell-1-1', 0.5, 0.5));
    await page.type('a');
    await page.press('Enter');
    await clickAt(page, await point(page, '#Edit2', 0.5, 0.5));
    await page.press('Control+a');
    await page.type('0.5');

    const pointer = hand(page, kind);
    const icon = await point(page, '#Image2', 0.5, 0.5);
    const field = await point(page, '#Image3', 0.6, 0.5);
    let interrupted = false;
    for (let attempt = 0; attempt < 5 && !interrupted; ++attempt) {
      if (await reportOpen(page)) await page.press('Enter');
      else await page.evaluate(() => document.getElementById('BitBtn1').click());
      await pointer.down(icon);
      const pressedFirst = await ghosts(page) === 1 && !await reportOpen(page);
      for (let k = 1; k <= 200 && !await reportOpen(page); ++k) {
        await pointer.move({ x: icon.x + (field.x - icon.x) * (k % 20) / 20, y: icon.y + (field.y - icon.y) * (k % 20) / 20 });
        await sleep(10);
      }
      interrupted = pressedFirst && await reportOpen(page);
      if (!interrupted) await pointer.up();
    }
    assert.ok(interrupted, 'the report opened while the icon was being dragged');
    assert.equal(await ghosts(page), 0, 'the dragged copy of the icon is gone');
    assert.equal(await page.evaluate(() => document.getElementById('Image2').style.cursor), '', 'the icon\'s own cursor');

    // The same pointer goes on moving over the icon and the field, and is released on the field: no drop.
    for (const p of [icon, field, icon, field]) await pointer.move(p);
    await pointer.up();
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
  const clickField = async () => clickAt(page, await point(page, '#Edit2', 0.5, 0.5));
  await clickField();
  await page.press('Control+a');
  await page.type('abc');
  for (const [selector, fx, fy] of [['#reportText', 0.5, 0.5], ['viewport', 0.02, 0.98]]) {
    await stopRun(page);  // the timer of the half-started run
    await clickField();
    const reports = await page.evaluate(() => window.torvik.reports);
    await page.press('Enter');  // starts, and the report opens: the same Enter does not close it
    assert.equal(await reportOpen(page), true, 'the report of the start');
    assert.equal(await page.evaluate(() => window.torvik.reports), reports + 1, 'one report');
    await clickAt(page, await point(page, selector, fx, fy));
    assert.notEqual(await page.evaluate(() => document.activeElement.id), 'reportOk', `a click on ${selector} took the focus`);
    await page.press('Enter');
    assert.equal(await reportOpen(page), false, `Enter after a click on ${selector}`);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'Edit2', 'the focus is back in the field');
  }
  // At once after a click opened it, Enter on OK answers it too.
  await stopRun(page);
  await clickAt(page, await point(page, '#BitBtn1', 0.5, 0.5));
  assert.equal(await reportOpen(page), true);
  await page.press('Enter');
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
    const page = await served.engine.newPage({ touch: true });
    await page.blank();
    await page.goto(served.server.url);
    await watchReports(page);
    const left = [];
    // Rewrites of the address's scene are no navigation away.
    page.native.on('framenavigated', (frame) => {
      if (frame === page.native.mainFrame() && pageAddress(frame.url()) !== served.server.url) left.push(frame.url());
    });
    await drag(page, 'finger', '#Image1', 0.2, 0.3);
    await drag(page, 'mouse', '#Image2', 0.5, 0.6);
    await page.evaluate(() => { window.stayed = true; });
    const swipe = async (selector, fx, fy, dx) => {
      const p = await point(page, selector, fx, fy);
      await page.touchStart(p.x, p.y);
      for (let k = 1; k <= 12; ++k) { await page.touchMove(p.x + dx * k / 12, p.y); await sleep(16); }
      await page.touchEnd();
      await sleep(100);
      assert.deepEqual(left, [], `a swipe over ${selector} left the page`);
    };
    const places = [['#StringGrid1', 0.2, 0.5], ['#Edit1', 0.1, 0.5], ['#Edit2', 0.1, 0.5], ['#Label1', 0.1, 0.5],
                    ['#Form1', 0.95, 0.97], ['#titlebar', 0.2, 0.5], ['viewport', 0.9, 0.9]];
    for (const [selector, fx, fy] of places) await swipe(selector, fx, fy, 300);

    // With the report open: over its text, its button and the dimmed page around it.
    await clickAt(page, await point(page, '#Edit2', 0.5, 0.5));
    await page.press('Control+a');
    await page.type('abc');
    await page.press('Enter');
    await until(page, () => document.getElementById('report').open, null, 'the report');
    for (const [selector, fx, fy] of [['#reportText', 0.1, 0.5], ['#reportOk', 0.5, 0.5], ['viewport', 0.05, 0.95]]) {
      await swipe(selector, fx, fy, 300);
    }
    await page.press('Enter');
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
      await sleep(16);
    }
    await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await until(page, () => visualViewport.scale > 1.5, null, 'zoomed in');
    await sleep(1000);
    assert.deepEqual(left, []);
    assert.equal(pageAddress(page.url()), served.server.url);
    assert.equal(await page.evaluate(() => window.stayed), true, 'the same page');
    assert.equal(await count(page), 2, 'with its particles');
    assert.deepEqual(page.errors, [], 'errors in the page');
    await page.close();
  });
}

test('a seeded run of random use leaves the page whole after every action', async () => {
  const seed = Number(process.env.TORVIK_MONKEY_SEED || 20261217);
  const log = [];
  const result = await monkey({ engine: served.engine, url: served.server.url, seed, actions: Number(process.env.TORVIK_MONKEY_ACTIONS || 60),
                                log: (line) => log.push(line) });
  assert.equal(result.fault, null, `seed ${seed}, after:\n${log.slice(-15).join('\n')}`);
  // The seed's run is one worth having: particles placed, a run, reports shown and closed.
  const { seen, counts } = result;
  assert.ok(seen.particles >= 2 && seen.running > 0 && seen.reports > 0 && counts.report > 0, JSON.stringify(result));
});
