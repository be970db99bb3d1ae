// Scenes on the page, in Chromium: the window's state in the page's address
// (a link opens to the same window; no history entry; never rewritten while
// the step runs; a bad link gets the report and an empty window), saved with
// Ctrl+S, opened with Ctrl+O and by a dropped file, served, offline and as the
// one-file page. Scenes' texts show as text, never as markup, and opening
// one never starts a run. The scene's text itself: form/ and docs/scene-format.md.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { caption, click, fill, mouseDrag, nextFrame, prefix, sheetRows, typeInCell, until } from './driver.mjs';
import { chromium } from './engines.mjs';
import { checkClean, servedPages } from './setup.mjs';
import { oneFile, serve, windowCaption } from './support.mjs';

const served = servedPages(chromium);
const addressEvery = 350;  // ms, the least time between two rewrites of the address (web/site/scenes.js)

// The scene the page's address holds ('' for none).
const addressScene = (page) => page.evaluate(() => decodeURIComponent(location.hash.slice(1)));

// Waits until the address holds a scene for which ok(text) is true, and returns it.
async function addressWhere(page, ok, what) {
  const text = await until(page, () => decodeURIComponent(location.hash.slice(1)) || null, null, 'a scene in the address');
  if (ok(text)) return text;
  for (const end = Date.now() + 10000; ;) {
    const now = await addressScene(page);
    if (ok(now)) return now;
    if (Date.now() > end) throw new Error(`the address never held ${what}; it holds:\n${now}`);
    await new Promise((r) => setTimeout(r, 30));
  }
}

// Everything of the window a scene decides, as the page shows it: the
// caption, the sheet's texts, k0, dt, the boxes, the field's pixels (a
// digest) and whether it runs.
async function shown(page) {
  await nextFrame(page);
  const rest = await page.evaluate(() => {
    const c = document.querySelector('#Image3 canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let h = 0;
    for (let i = 0; i < d.length; ++i) h = (Math.imul(h, 31) + d[i]) | 0;
    return {
      k0: document.getElementById('Edit1').value, dt: document.getElementById('Edit2').value,
      trails: document.getElementById('drawLocus').checked, allowZero: document.getElementById('ArrowREqualZero').checked,
      field: h, running: window.torvik.module.running(),
    };
  });
  return { caption: await caption(page), rows: await sheetRows(page), ...rest };
}

// A page of the served site opened at a fragment (a scene's text, or any text as it stands in the address).
async function openAt(fragment, raw = false) {
  const page = await served.engine.open(served.server.url + '#' + (raw ? fragment : encodeURIComponent(fragment)));
  page.done = async () => { await checkClean(page, served.server); await page.close(); };
  return page;
}

const reportText = (page) => page.evaluate(() => (document.getElementById('report').open ? document.getElementById('reportText').textContent : null));

async function closeReport(page) {
  await page.press('Enter');
  await until(page, () => !document.getElementById('report').open, null, 'the report to close');
}

// Two particles, a typed cell, dt and a box: a window as a teacher prepares it.
async function prepare(page) {
  await mouseDrag(page, '-', 100, 50);
  await mouseDrag(page, '+', 300, 120);
  await until(page, () => document.getElementById('cell-3-2') !== null, null, 'the second row');  // painted with a frame
  await typeInCell(page, 3, 2, '12.5');
  await fill(page, '#Edit2', '0.25');
  await click(page, '#drawLocus');
  assert.equal(await caption(page), prefix + '2');
  return addressWhere(page, (t) => t.includes('dt\t0.25') && t.includes('trails\ton') && t.includes('\t12.5\t'),
                      'the drops, the cell, dt and the box');
}

const empty = async (page) => {
  const s = await shown(page);
  assert.equal(s.caption, windowCaption);
  assert.deepEqual(s.rows.slice(1), [['', '', '', '', '', '', '', '', '']], 'one empty row');
  assert.equal(await page.evaluate(() => document.querySelector('#Image3 canvas').getContext('2d').getImageData(0, 0, 631, 279).data.some((v) => v)), false, 'nothing on the field');
  assert.equal(s.running, false);
};

test('the address follows the window without history entries, and opens to the same window', async () => {
  const page = await served.open();
  const pw = page.native;
  assert.equal(await addressScene(page), '', 'a page opened without a scene has none');
  const entries = await page.evaluate(() => history.length);
  const text = await prepare(page);
  assert.match(text, /^torvik-scene 1\nk0\t9000000000000000\n/);
  assert.equal(await page.evaluate(() => history.length), entries, 'replaceState: no history entry');
  const before = await shown(page);
  assert.equal(before.rows[2][3], '12.5');

  const again = await served.engine.open(pw.url());
  assert.deepEqual(await shown(again), before, 'a fresh page at the address shows the same window');
  await checkClean(again, served.server);
  await again.close();

  // Clearing writes the empty window's scene.
  await click(page, '#Image3', 'right');
  await pw.locator('#menu-Clear').click();
  const cleared = await addressWhere(page, (t) => !t.includes('particle\t'), 'the cleared window');
  assert.match(cleared, /dt\t0\.25/, 'dt stays as typed');

  // Typing fast: the address follows, a few times a second at most, the last text always.
  const updates = await page.evaluate(() => window.torvik.addressUpdates);
  const start = Date.now();
  await fill(page, '#Edit1', '123456789012345678901234567890');
  const took = Date.now() - start;
  await addressWhere(page, (t) => t.includes('k0\t123456789012345678901234567890\n'), 'the whole k0');
  await pw.waitForTimeout(300);
  const made = (await page.evaluate(() => window.torvik.addressUpdates)) - updates;
  const allowed = Math.floor((Date.now() - start) / addressEvery) + 2;
  assert.ok(made >= 1 && made <= allowed, `${made} updates in ${took} ms of typing (at most ${allowed})`);
  await page.done();
});

test('the address is never rewritten while the step runs, and follows it once it stops', async () => {
  const page = await served.open();
  await mouseDrag(page, '-', 200, 100);
  await mouseDrag(page, '+', 260, 100);
  const placed = await addressWhere(page, (t) => (t.match(/particle\t/g) || []).length === 2, 'two particles');
  const url = await page.evaluate(() => location.href);
  const updates = await page.evaluate(() => window.torvik.addressUpdates);
  await click(page, '#BitBtn1');
  const ticks0 = await page.evaluate(() => window.torvik.module.tickCount());
  const seen = new Set();
  for (const end = Date.now() + 20000; ;) {
    seen.add(await page.evaluate(() => location.href));
    const ticks = await page.evaluate(() => window.torvik.module.tickCount());
    if (ticks - ticks0 >= 10) break;
    if (Date.now() > end) throw new Error(`only ${ticks - ticks0} ticks in 20 s`);
    await new Promise((r) => setTimeout(r, 20));
  }
  assert.deepEqual([...seen], [url], 'the address across ten ticks');
  assert.equal(await page.evaluate(() => window.torvik.addressUpdates), updates);
  await click(page, '#BitBtn1');
  assert.equal(await page.evaluate(() => window.torvik.module.running()), false);
  const stopped = await addressWhere(page, (t) => t !== placed, 'the particles where the run left them');
  const rows = (await shown(page)).rows;
  assert.ok(stopped.includes(`\t${rows[1][1]}\t${rows[1][2]}\t`), 'the first particle where the sheet shows it');
  await page.done();
});

test('a bad link gets the report and an empty window; texts show as text; a scene never starts a run', async () => {
  const bad = [
    { fragment: 'torvik-scene 1\nk0\t1\n', says: 'シーンが途中で切れています' },
    { fragment: 'hello', says: "'hello' は torvik のシーンではありません" },
    { fragment: 'torvik-scene 2\nend\n', says: '新しい形式 (版 2)' },
    { fragment: 'torvik-scene%201%0Ak0%E3%81', raw: true, says: 'torvik のシーンではありません' },  // not percent-encoding
  ];
  for (const b of bad) {
    const page = await openAt(b.fragment, b.raw);
    const text = await reportText(page);
    assert.ok(text && text.includes(b.says), `${b.fragment}: ${text}`);
    await closeReport(page);
    await empty(page);
    await page.done();
  }

  // Markup in every text of a scene stays text; the scene opens stopped.
  const markup = '<img src=x onerror="window.hit=1">';
  const row = (n, x) => ['particle', `<b>粒子${n}</b>`, x, '50', markup, '0', '0', '0', '1.6E-19', '9.1E-31',
                         x, '50', x, '50', '0', '0', '0', '0', '1.6E-19', '9.1E-31'].join('\t');
  const scene = ['torvik-scene 1', `k0\t${markup}`, 'dt\t</td><script>window.hit=1</script>', 'trails\toff',
                 'allow-r0\ton', row(1, '100'), row(2, '300'), 'end', ''].join('\n');
  const page = await openAt(scene);
  const s = await shown(page);
  assert.equal(s.caption, prefix + '2');
  assert.equal(s.k0, markup);
  assert.equal(s.dt, '</td><script>window.hit=1</script>');
  assert.equal(s.allowZero, true);
  assert.deepEqual(s.rows[1], ['<b>粒子1</b>', '100', '50', markup, '0', '0', '0', '1.6E-19', '9.1E-31']);
  assert.equal(s.running, false, 'opened stopped');
  assert.equal(await page.evaluate(() => document.querySelectorAll('#Form1 img, #Form1 b, #Form1 script').length), 0, 'no markup made');
  assert.equal(await page.evaluate(() => window.hit), undefined);
  assert.equal(await reportText(page), null);
  await page.done();
});

test('Ctrl+S saves torvik.torvik, which Ctrl+O and a dropped file open to the same window', async () => {
  const page = await served.open();
  const pw = page.native;
  await prepare(page);
  const before = await shown(page);
  const [download] = await Promise.all([pw.waitForEvent('download'), page.press('Control+s')]);
  assert.equal(download.suggestedFilename(), 'torvik.torvik');
  // Kept beyond the page's context, which takes its downloads with it.
  const dir = mkdtempSync(join(tmpdir(), 'torvik-scenes-'));
  after(() => rmSync(dir, { recursive: true, force: true }));
  const path = join(dir, download.suggestedFilename());
  await download.saveAs(path);
  const saved = readFileSync(path, 'utf8');
  assert.equal(saved, await addressScene(page), 'the file holds the scene the address holds');
  await page.done();

  // Ctrl+O in a fresh page: the browser's file chooser, for .torvik files.
  const other = await served.open();
  const opw = other.native;
  // A person's page has had the pointer in it. Playwright catches file
  // choosers only once a wait for one has reached the browser: a key sent
  // along with the wait could make the chooser first (2 in 20 fresh pages
  // missed it), so a round trip to the page comes between the two.
  await opw.bringToFront();
  await opw.click('#titlebar');
  const choosing = opw.waitForEvent('filechooser');
  await opw.evaluate(() => 0);
  await other.press('Control+o');
  const chooser = await choosing;
  assert.equal(await opw.evaluate(() => document.getElementById('sceneOpen').accept), '.torvik');
  await chooser.setFiles(path);
  await until(other, () => document.title !== 'トルヴィク', null, 'the scene to open');
  assert.deepEqual(await shown(other), before, 'the chosen file opens to the saved window');

  // Files dropped on the page: a scene, one too large (refused unread), bytes that are not UTF-8.
  const drop = (bytes, name) => other.evaluate(([bytes, name]) => {
    window.read = window.read || [];
    if (!window.readWatched) {
      const own = Blob.prototype.arrayBuffer;
      Blob.prototype.arrayBuffer = function () { window.read.push(this.size); return own.call(this); };
      window.readWatched = true;
    }
    const data = typeof bytes === 'number' ? new Uint8Array(bytes).fill(32) : new Uint8Array(bytes);
    const dt = new DataTransfer();
    dt.items.add(new File([data], name));
    const target = document.getElementById('Image3');
    const over = new DragEvent('dragover', { dataTransfer: dt, bubbles: true, cancelable: true });
    target.dispatchEvent(over);
    target.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    return over.defaultPrevented;
  }, [bytes, name]);
  const one = Buffer.from('torvik-scene 1\nk0\t5\ndt\t0.5\ntrails\toff\nallow-r0\toff\n' +
    'particle\t　粒子1\t10\t20\t0\t0\t0\t0\t1\t1\t10\t20\t10\t20\t0\t0\t0\t0\t1\t1\nend\n');
  assert.equal(await drop([...one], 'lesson.torvik'), true, 'the page takes a dragged file');
  await until(other, (p) => document.title === p, prefix + '1', 'the dropped scene');
  const dropped = await shown(other);
  assert.deepEqual([dropped.k0, dropped.dt, dropped.trails], ['5', '0.5', false]);
  assert.deepEqual(dropped.rows[1].slice(0, 3), ['　粒子1', '10', '20']);

  const max = await other.evaluate(() => window.torvik.module.SceneMaxBytes);
  const cases = [
    { bytes: max + 1, says: `シーンが大きすぎます (${max + 1} バイト、${max} バイトまで)`, read: false },
    { bytes: [...Buffer.from('torvik-scene 1\nk0\t'), 0xff, 0x0a], says: 'UTF-8 として正しくないバイト 0xFF', read: true },
  ];
  for (const c of cases) {
    await other.evaluate(() => { window.read = []; });
    await drop(c.bytes, 'bad.torvik');
    const text = await until(other, () => (document.getElementById('report').open ? document.getElementById('reportText').textContent : null), null, 'the report');
    assert.ok(text.includes(c.says), text);
    assert.equal((await other.evaluate(() => window.read)).length > 0, c.read, 'read the file');
    await closeReport(other);
    assert.deepEqual(await shown(other), dropped, 'nothing changed');
  }
  // The window's own particle drags still place particles.
  await mouseDrag(other, '+', 400, 200);
  assert.equal(await caption(other), prefix + '2');
  await other.done();
});

test('a link opens the one-file page from a file and the page offline, and the address follows there', async () => {
  const scene = 'torvik-scene 1\nk0\t9000000000000000\ndt\t0.05\ntrails\ton\nallow-r0\toff\n' +
    'particle\t　粒子1\t100\t50\t0\t0\t0\t0\t1.60217733E-19\t9.1093897E-31\t100\t50\t0\t0\t0\t0\t0\t0\tx3fc0:bd26d6aaf29ff000\tx3f9b:93ceeca6a82f7000\nend\n';
  const page = await served.engine.open(pathToFileURL(oneFile).href + '#' + encodeURIComponent(scene));
  assert.equal(await caption(page), prefix + '1');
  assert.deepEqual((await sheetRows(page))[1].slice(0, 3), ['　粒子1', '100', '50']);
  await mouseDrag(page, '-', 300, 120);
  await addressWhere(page, (t) => (t.match(/particle\t/g) || []).length === 2, 'the second particle');
  assert.match(await page.evaluate(() => location.href), /^file:/);
  await checkClean(page);
  await page.close();

  // Served, after a first visit, with the server gone: the service worker gives the page for a link too.
  const own = await serve();
  const first = await served.engine.open(own.url);
  await first.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await first.reload();
  await first.native.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await own.stop();
  await first.context.setOffline(true);
  await first.blank();  // a load of its own, not a move within the page
  await first.goto(own.url + '#' + encodeURIComponent(scene));
  assert.equal(await caption(first), prefix + '1');
  await checkClean(first, own);
  await first.close();
});
