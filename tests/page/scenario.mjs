// One scenario of the page, written once (through driver.mjs) and run by
// every browser engine (engines.mjs), on the served page and on the one-file page opened from a
// file: a start with no error, drops up to the ninth, ticks whose sheet is the
// native program's to the last digit, a scene saved by the desktop program
// that runs here as it does there, tick by tick, and one saved here that runs
// so there, a bad dt with its report and the
// half-started run, the menu, the keyboard's order and a particle placed
// from it (with what the live region says), fingers where the engine takes
// them, and a reload with the server gone. After each part, nothing in the
// page threw and its content security policy refused nothing.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { caption, click, enabled, fieldAt, fill, focused, full, mouseDrag, nextFrame, prefix, runTicks, sheetRows,
         touchDrag, typeInCell, until, visible } from './driver.mjs';
import { checkClean, servedPages } from './setup.mjs';
import { catalogue, menuCaptions, native, notANumber, oneFile, serve, windowCaption } from './support.mjs';

const k0 = '9000000000000000';

// The native program's sheet: its rows, cells split, and its caption.
function nativeSheet(args) {
  const lines = native(args).trimEnd().split('\n');
  return { rows: lines.slice(0, -1).map((line) => line.split('\t')), caption: lines.at(-1) };
}

// The desktop program's run as the native helper prints it (its "scene" and
// "open" modes): the scene's text it saved, if any, then after each tick the
// sheet's rows and the caption.
function nativeRun(text) {
  const [scene, ...ticks] = text.split(/^tick \d+\n/m);
  return {
    scene,
    ticks: ticks.map((block) => {
      const lines = block.split('\n').slice(0, -1);
      return { rows: lines.slice(0, -1).map((line) => line.split('\t')), caption: lines.at(-1) };
    }),
  };
}

// The page's sheet after each tick against the desktop program's, naming the first tick that differs.
function sameTicks(page, desktop, what) {
  assert.equal(page.length, desktop.length, `${what}: ticks`);
  for (let i = 0; i < desktop.length; ++i) assert.deepEqual(page[i], desktop[i].rows, `${what}: the sheet after tick ${i + 1}`);
}

// ---- the scenario -------------------------------------------------------------

// makeEngine: one of engines.mjs's (chromium, firefox, webkit); options.touch:
// whether its touch actions arrive as touch. Each part opens the page afresh.
export function scenario(makeEngine, options = {}) {
  const served = servedPages(makeEngine);

  const origins = [
    { name: 'the served page', served: true, url: () => served.server.url },
    { name: 'the one-file page from a file', served: false, url: () => pathToFileURL(oneFile).href },
  ];

  for (const origin of origins) {
    describe(origin.name, () => {
      // A fresh page, started; clean() checks that nothing in it threw and
      // nothing was refused by its policy, done() that and closes it.
      async function open(options = {}) {
        if (!origin.served) assert.ok(existsSync(oneFile), `${oneFile}: build the one-file page (target one_file)`);
        const page = await served.engine.open(origin.url(), options);
        page.clean = () => checkClean(page, origin.served ? served.server : null);
        // The page started again at the origin's address, or with a
        // fragment there: a reload would open the scene its address now
        // holds (scenes.test.mjs), and going to the same page with another
        // fragment only moves within it (WebKitGTK's driver reuses its window).
        page.restart = async (fragment = '') => {
          await page.blank();
          await page.goto(origin.url() + fragment);
        };
        page.done = async () => {
          await page.clean();
          await page.close();
        };
        return page;
      }

      test('starts with its style and no error; drops place up to eight particles and the ninth is refused; the menu starts, stops and clears', async () => {
        const page = await open();
        assert.equal(await caption(page), windowCaption);
        assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor), 'rgb(58, 110, 165)', 'the style sheet');
        const drops = [['-', 100, 50], ['+', 630, 278], ['+', 0, 0], ['-', 300, 120], ['+', 614, 262],
                       ['-', 20, 200], ['+', 450, 30], ['-', 500, 200], ['+', 200, 200]];
        for (let i = 0; i < drops.length; ++i) {
          await mouseDrag(page, ...drops[i]);
          const n = Math.min(i + 1, 8);
          assert.equal(await caption(page), prefix + n + (n === 8 ? full : ''), `after drop ${i + 1}`);
        }
        await nextFrame(page);
        const rows = await sheetRows(page);
        assert.equal(rows.length, 9, 'the header and eight rows');
        assert.deepEqual(rows.slice(1).map((r) => r.slice(1, 3)),
                         [['100', '50'], ['615', '263'], ['0', '0'], ['300', '120'], ['614', '262'], ['20', '200'],
                          ['450', '30'], ['500', '200']], 'the drop points, clamped into the field');
        assert.deepEqual(rows.slice(1).map((r) => r[7]), ['-1.60217733E-19', '1.60217733E-19', '1.60217733E-19', '-1.60217733E-19',
                                                          '1.60217733E-19', '-1.60217733E-19', '1.60217733E-19', '-1.60217733E-19']);

        await page.clean();

        // The pop-up menu, on a fresh page with two particles: Start, greyed
        // while running, Stop and Clear, each by its underlined key. (Right
        // clicks come after every drag: WebKitGTK's driver spoils the drags
        // that follow one.)
        await page.restart();
        await mouseDrag(page, '-', 100, 50);
        await mouseDrag(page, '+', 200, 80);
        const menuAt = async () => {
          await page.mouseDrag([await fieldAt(page, 300, 100)], 'right');
          await until(page, () => !document.getElementById('PopupControll').hidden, null, 'the menu');
        };
        await menuAt();
        assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#PopupControll [role=menuitem]')].map((n) => n.textContent)),
                         menuCaptions);
        await page.press('s');
        assert.equal(await visible(page, '#PopupControll'), false);
        assert.equal(await enabled(page, '#Edit1'), false, 'running locks the fields');
        await menuAt();
        assert.equal(await page.evaluate(() => document.getElementById('menu-Start').getAttribute('aria-disabled')), 'true');
        await page.press('e');
        assert.equal(await enabled(page, '#Edit1'), true, 'stopped');
        await menuAt();
        await page.press('c');
        assert.equal(await caption(page), prefix);
        await nextFrame(page);
        assert.deepEqual((await sheetRows(page)).slice(1), [['', '', '', '', '', '', '', '', '']]);
        await page.done();
      });

      test('one tick at dt = 1 s, and twenty at 0.05 s on a scene typed into the sheet, give the native program\'s texts', async () => {
        const page = await open();
        let drops = ['-', '100', '100', '-', '200', '100', '+', '150', '180'];
        for (let i = 0; i < drops.length; i += 3) await mouseDrag(page, drops[i], Number(drops[i + 1]), Number(drops[i + 2]));
        await fill(page, '#Edit2', '1');
        await runTicks(page, 1);
        let expected = nativeSheet(['step', k0, '1', ...drops]);
        assert.deepEqual(await sheetRows(page), expected.rows, 'one tick');
        assert.equal(await caption(page), expected.caption);
        await page.clean();

        await page.restart();
        drops = ['-', '100', '100', '-', '200', '100', '+', '150', '180', '+', '400', '60'];
        for (let i = 0; i < drops.length; i += 3) await mouseDrag(page, drops[i], Number(drops[i + 1]), Number(drops[i + 2]));
        // Places, velocities and charges typed in, with exponents, signs and a decimal point.
        const edits = [[1, 1, '101.25'], [3, 1, '12'], [4, 2, '-3.5e1'], [2, 3, '140'], [7, 3, '3.2043546E-19'],
                       [8, 4, '1.6726231E-27'], [5, 4, '-2']];
        for (const [col, row, text] of edits) await typeInCell(page, col, row, text);
        assert.equal(await page.evaluate(() => window.torvik.module.cell(8, 4)), '1.6726231E-27', 'the last text typed is held');
        await fill(page, '#Edit2', '0.05');
        await runTicks(page, 20);
        expected = nativeSheet(['ticks', k0, '0.05', '20', ...drops, '--',
                                ...edits.flatMap(([col, row, text]) => [String(col), String(row), text])]);
        assert.deepEqual(await sheetRows(page), expected.rows, 'twenty ticks');
        assert.equal(await caption(page), expected.caption);
        await page.done();
      });

      test('a scene saved by the desktop program opens here and runs as there, tick by tick, and one saved here runs so there', async () => {
        // The desktop program's: four particles, typed texts (an exponent, a
        // negative zero, a decimal point), trails on, seven ticks for values
        // that use every bit, stopped and saved; then fifty ticks at 0.05 s.
        const drops = ['-', '100', '100', '-', '200', '100', '+', '150', '180', '+', '400', '60'];
        const edits = [[3, 1, '12'], [4, 2, '-3.5e1'], [1, 3, '101.25'], [4, 4, '-0'], [8, 4, '1.6726231E-27']];
        const desktop = nativeRun(native(['scene', k0, '0.05', '7', '50', ...drops, '--',
                                          ...edits.flatMap(([col, row, text]) => [String(col), String(row), text])]));
        assert.match(desktop.scene, /^torvik-scene 1\n/);
        const page = await open();
        await page.restart('#' + encodeURIComponent(desktop.scene));
        assert.equal(await caption(page), prefix + '4');
        await nextFrame(page);
        const saved = desktop.scene.split('\n').filter((line) => line.startsWith('particle\t'));
        assert.deepEqual((await sheetRows(page)).slice(1), saved.map((line) => line.split('\t').slice(1, 10)), 'the rows as saved');
        assert.deepEqual(await page.evaluate(() => [document.getElementById('Edit2').value, document.getElementById('drawLocus').checked,
                                                    window.torvik.module.running()]), ['0.05', true, false], 'dt, trails, stopped');
        sameTicks(await runTicks(page, 50, { record: true }), desktop.ticks, 'the desktop\'s scene');
        assert.deepEqual(await sheetRows(page), desktop.ticks.at(-1).rows, 'the sheet shown');
        assert.equal(await caption(page), desktop.ticks.at(-1).caption);
        await page.clean();

        // The page's own: placed and typed here, five ticks, stopped and
        // saved as Ctrl+S saves it, then fifty more; the desktop program opens it and runs fifty.
        await page.restart();
        assert.equal(await caption(page), windowCaption, 'a page without a scene starts empty');
        const placed = [['+', 120, 80], ['-', 320, 150], ['-', 500, 60]];
        for (const [kind, x, y] of placed) await mouseDrag(page, kind, x, y);
        for (const [col, row, text] of [[3, 1, '-7.25'], [2, 2, '1.5e2'], [7, 3, '-3.2043546E-19']]) await typeInCell(page, col, row, text);
        await fill(page, '#Edit2', '0.05');
        await runTicks(page, 5);
        const ours = await page.evaluate(() => window.torvik.module.sceneText());
        assert.match(ours, /^torvik-scene 1\n[^]*\nend\n$/);
        const here = await runTicks(page, 50, { record: true });
        const there = nativeRun(native(['open', '-', '50'], ours));
        assert.equal(there.scene, '');
        sameTicks(here, there.ticks, 'the page\'s scene');
        assert.equal(await caption(page), there.ticks.at(-1).caption);
        await page.done();
      });

      test('a bad dt: the report, never two open, and the half-started run that goes on until the button stops it', async () => {
        const page = await open();
        await mouseDrag(page, '+', 100, 50);
        await fill(page, '#Edit2', 'abc');
        await click(page, '#BitBtn1');
        await until(page, () => document.getElementById('report').open, null, 'the report');
        assert.deepEqual(await page.evaluate(() => [document.getElementById('reportTitle').textContent,
                                                    document.getElementById('reportText').textContent]),
                         [catalogue('ApplicationTitle'), notANumber('abc')]);
        assert.equal(await focused(page), 'reportOk', 'OK has the focus');
        // Half-started: the timer runs at its first interval (1 s) while the controls show a stopped run.
        assert.equal(await enabled(page, '#Edit2'), true);
        assert.deepEqual(await page.evaluate(() => ['menu-Start', 'menu-Stop'].map((i) => document.getElementById(i).getAttribute('aria-disabled'))),
                         ['false', 'true']);
        await until(page, () => window.torvik.module.tickCount() >= 1, null, 'a tick under the report', 5000);
        assert.equal(await page.evaluate(() => window.torvik.reports), 1, 'no second report while one is open');
        await page.press('Enter');
        assert.equal(await page.evaluate(() => document.getElementById('report').open), false, 'Enter closed it');
        assert.equal(await page.evaluate(() => window.torvik.module.nextTickDue() !== window.torvik.module.NoTick), true, 'the run goes on');
        await click(page, '#BitBtn1');
        assert.equal(await page.evaluate(() => window.torvik.module.nextTickDue() === window.torvik.module.NoTick), true, 'stopped');
        await page.done();
      });

      test('the keyboard: the tab order both ways, placing a particle, and Enter as the default button', async () => {
        const page = await open();
        assert.equal(await focused(page), 'StringGrid1', 'the sheet has the focus first');
        const order = ['BitBtn1', 'Edit1', 'Edit2', 'drawLocus', 'ArrowREqualZero', 'Image1', 'Image2', 'StringGrid1'];
        for (const id of order) { await page.press('Tab'); assert.equal(await focused(page), id, 'Tab'); }
        for (const id of order.slice(0, -1).reverse()) { await page.press('Shift+Tab'); assert.equal(await focused(page), id, 'Shift+Tab'); }

        // Placing from the keyboard: Enter on the electron picks it up in the
        // field's middle, the arrows move it (by ten with Shift), Enter puts it
        // down, and the live region tells the count.
        await page.press('Shift+Tab');
        await page.press('Shift+Tab');
        assert.equal(await focused(page), 'Image2');
        await page.press('Enter');
        for (const key of ['ArrowRight', 'ArrowRight', 'Shift+ArrowDown', 'Shift+ArrowLeft', 'ArrowUp']) await page.press(key);
        await page.press('Enter');
        assert.equal(await caption(page), prefix + '1');
        await nextFrame(page);
        assert.deepEqual((await sheetRows(page))[1].slice(1, 3), ['299', '140']);
        assert.equal(await page.evaluate(() => document.getElementById('announce').textContent), '粒子数：1');

        await page.evaluate(() => document.getElementById('Edit2').focus());
        await page.press('Enter');
        assert.equal(await enabled(page, '#Edit1'), false, 'Enter in a field started the run');
        await page.evaluate(() => document.getElementById('drawLocus').focus());
        await page.press('Enter');
        assert.equal(await enabled(page, '#Edit1'), true, 'and stopped it from a check box');
        await page.done();
      });

      // WebKitGTK's driver turns touch actions into mouse events: fingers are tried where they arrive as fingers.
      if (options.touch) test('fingers drag the icons too', async () => {
        const page = await open({ touch: true });
        // Under a finger the icon is drawn above and to the left of it, its lower
        // right corner 24 CSS px clear of the fingertip, and the particle lands
        // where the icon shows: the finger aims that far below and to the right.
        const scale = await page.evaluate(() =>
          document.getElementById('Image3').getBoundingClientRect().width / document.querySelector('#Image3 canvas').width);
        const clear = 24 / scale + 16;
        await touchDrag(page, '-', 120 + clear, 60 + clear);
        await touchDrag(page, '+', 300 + clear, 100 + clear);
        assert.equal(await caption(page), prefix + '2');
        await nextFrame(page);
        const landed = (await sheetRows(page)).slice(1).map((r) => r.slice(1, 3).map(Number));
        const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 1);
        assert.ok(near(landed[0], [120, 60]) && near(landed[1], [300, 100]), `landed at ${JSON.stringify(landed)}`);
        await page.done();
      });

      if (origin.served) {
        test('after the first visit the page opens again with the server gone', async () => {
          const own = await serve();
          const page = await served.engine.open(own.url);
          await until(page, () => navigator.serviceWorker.ready.then(() => true), null, 'the service worker');
          for (let k = 0; !(await page.evaluate(() => navigator.serviceWorker.controller !== null)); ++k) {
            assert.ok(k < 5, 'the service worker takes the page');
            await page.reload();
          }
          await own.stop();
          await page.reload();
          await mouseDrag(page, '+', 100, 50);
          assert.equal(await caption(page), prefix + '1');
          await checkClean(page, own);
          await page.close();
        });
      } else {
        test('from a file, the page keeps no service worker', async () => {
          const page = await open();
          assert.equal(await page.evaluate(() => location.protocol), 'file:');
          const workers = await page.evaluate(() => (navigator.serviceWorker
            ? navigator.serviceWorker.getRegistrations().then((r) => r.length, () => 0) : 0));
          assert.equal(workers, 0);
          await page.done();
        });
      }
    });
  }
}
