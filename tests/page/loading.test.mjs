// The page while it loads, and when it cannot start: on a slow line the
// window's frame shows at the first paint with a loading text and a progress
// bar of the module's download; a module that does not arrive, a page's
// script that does not, a browser without WebAssembly and an error while the
// window is built each say in the frame what happened and what to do.
// Its pages are made by hand in the Chromium engine's browser (engines.mjs):
// they are watched from before the window exists.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { chromium } from './engines.mjs';
import { servedPages } from './setup.mjs';
import { serve, site, windowCaption } from './support.mjs';

const served = servedPages(chromium);

// What the page shows at its first paint with text, and every value the
// progress bar takes, recorded in the page as it happens.
function watchLoading() {
  const seen = { firstPaint: null, progress: [] };
  window.loadingSeen = seen;
  const snapshot = () => {
    const box = (id) => {
      const node = document.getElementById(id);
      if (!node) return null;
      const r = node.getBoundingClientRect();
      const style = getComputedStyle(node);
      return { x: r.x, y: r.y, width: r.width, height: r.height, text: node.textContent,
               visible: style.visibility === 'visible' && style.display !== 'none' };
    };
    const bar = document.querySelector('[role=progressbar]');
    return { ready: document.documentElement.dataset.ready || null, frame: box('Form1'), title: box('caption'),
             text: box('loadingText'), bar: bar && { ...box(bar.id), min: bar.getAttribute('aria-valuemin'),
                                                    max: bar.getAttribute('aria-valuemax'), now: bar.getAttribute('aria-valuenow') } };
  };
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) if (entry.name === 'first-contentful-paint') seen.firstPaint = snapshot();
  }).observe({ type: 'paint', buffered: true });
  new MutationObserver((changes) => {
    for (const change of changes) {
      if (change.target.getAttribute('role') !== 'progressbar') continue;
      const now = change.target.getAttribute('aria-valuenow');
      if (now !== null) seen.progress.push(Number(now));
    }
  }).observe(document, { subtree: true, attributes: true, attributeFilter: ['aria-valuenow'] });
}

async function freshPage(prepare) {
  const context = await served.engine.browser.newContext({ viewport: { width: 1024, height: 768 }, serviceWorkers: 'block' });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.addInitScript(watchLoading);
  if (prepare) await prepare(page);
  return { context, page, errors };
}

const inside = (inner, outer) => inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width
  && inner.y + inner.height <= outer.y + outer.height;

const started = (page) => page.waitForFunction(() => document.documentElement.dataset.ready === 'true' || document.documentElement.dataset.failed);

// School Wi-Fi at 50 kB/s: the module alone takes seconds.
async function slowLine(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 50 * 1024, uploadThroughput: 50 * 1024 });
}

// The bar rose by steps as the module arrived, never went back, and ended full.
function checkRising(seen) {
  const rising = seen.progress.filter((v) => v > 0 && v < 100);
  assert.ok(new Set(rising).size >= 3, `the bar rises by steps: ${seen.progress}`);
  assert.deepEqual(seen.progress, [...seen.progress].sort((a, b) => a - b), 'the bar never goes back');
  assert.equal(seen.progress.at(-1), 100);
}

test('on a slow line the frame, the loading text and a filling progress bar show from the first paint', async () => {
  const { context, page, errors } = await freshPage(slowLine);
  await page.goto(served.server.url, { waitUntil: 'commit' });
  await page.waitForFunction(() => window.loadingSeen.firstPaint, null, { timeout: 60000 });
  const first = await page.evaluate(() => window.loadingSeen.firstPaint);
  assert.equal(first.ready, null, 'the first paint came before the window was ready');
  assert.ok(first.frame.visible && first.frame.width >= 640 && first.frame.height >= 480, JSON.stringify(first.frame));
  assert.ok(first.frame.x >= 0 && first.frame.y >= 0 && first.frame.x + first.frame.width <= 1024 && first.frame.y + first.frame.height <= 768,
            `the frame lies on the screen: ${JSON.stringify(first.frame)}`);
  assert.equal(first.title.text, windowCaption);
  assert.ok(first.text.visible && /読み込んでいます/.test(first.text.text), JSON.stringify(first.text));
  assert.ok(first.bar && first.bar.visible && first.bar.width > 100, JSON.stringify(first.bar));
  assert.deepEqual([first.bar.min, first.bar.max], ['0', '100']);
  assert.ok(inside(first.text, first.frame) && inside(first.bar, first.frame), 'the text and the bar lie in the frame');

  await started(page);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.failed), undefined);
  checkRising(await page.evaluate(() => window.loadingSeen));
  // The window's controls in the frame's place.
  assert.equal(await page.locator('#loading, [role=progressbar]').count(), 0);
  assert.ok(await page.locator('#Image3').isVisible());
  assert.equal(await page.evaluate(() => document.getElementById('Form1').getAttribute('aria-busy')), null);
  assert.deepEqual(errors, []);
  await context.close();
});

test('through a server that compresses the transfer the bar shows how much has arrived too', async () => {
  // Its Content-Length is not the size of the body the page reads: the bar counts against the module's size as built.
  const compressing = await serve(site, { gzip: true });
  const { context, page, errors } = await freshPage(slowLine);
  await page.goto(compressing.url, { waitUntil: 'commit' });
  await started(page);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.failed), undefined);
  checkRising(await page.evaluate(() => window.loadingSeen));
  assert.deepEqual(errors, []);
  await context.close();
  await compressing.stop();
});

// The screens the frame is checked on: laptops, a projector, a phone and tablets both ways up.
const screens = [
  { name: 'a 1350×940 laptop', width: 1350, height: 940, ratio: 1 },
  { name: 'a 1920×1080 screen', width: 1920, height: 1080, ratio: 1 },
  { name: 'a 412×823 phone', width: 412, height: 823, ratio: 2.625, touch: true },
  { name: 'a tablet upright', width: 768, height: 1024, ratio: 2, touch: true },
  { name: 'a tablet on its side', width: 1024, height: 768, ratio: 2, touch: true },
];

// Every layout shift the page makes by itself, with the boxes that moved.
function watchShifts() {
  window.shifts = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (entry.hadRecentInput) continue;
      window.shifts.push({ value: entry.value, at: entry.startTime, sources: entry.sources.map((s) => ({
        node: s.node ? s.node.id || s.node.nodeName : null, from: s.previousRect.toJSON(), to: s.currentRect.toJSON() })) });
    }
  }).observe({ type: 'layout-shift', buffered: true });
}

test('the loading frame stands where the window will stand: no layout shift at start on any screen', async (t) => {
  for (const screen of screens) {
    await t.test(`${screen.name} (${screen.width}×${screen.height})`, async () => {
      const context = await served.engine.browser.newContext({
        viewport: { width: screen.width, height: screen.height }, deviceScaleFactor: screen.ratio,
        isMobile: !!screen.touch, hasTouch: !!screen.touch, serviceWorkers: 'block' });
      const page = await context.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(String(e)));
      await page.addInitScript(watchLoading);
      await page.addInitScript(watchShifts);
      // School Wi-Fi at 50 kB/s: the page itself arrives in pieces, which the
      // browser may paint as they come, and the frame shows for seconds before
      // the window comes.
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 50 * 1024, uploadThroughput: 50 * 1024 });
      await page.goto(served.server.url, { waitUntil: 'commit' });
      await started(page);
      assert.equal(await page.evaluate(() => document.documentElement.dataset.failed), undefined);
      // Two frames after the window came, for any shift it makes to be reported.
      await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
      const { first, shifts, window } = await page.evaluate(() => ({
        first: window.loadingSeen.firstPaint, shifts: window.shifts,
        window: document.getElementById('Form1').getBoundingClientRect().toJSON() }));
      assert.equal(first.ready, null, 'the first paint showed the loading frame');
      for (const edge of ['x', 'y', 'width', 'height']) {
        assert.ok(Math.abs(first.frame[edge] - window[edge]) < 0.01, `the frame's ${edge} ${first.frame[edge]}, the window's ${window[edge]}`);
      }
      assert.deepEqual(shifts, [], 'no layout shift');
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

// Each way the page can fail to start: what to do to the page, the cause the
// message names, what it says, and whether it offers to reload.
const failures = [
  ['the module refused by the server', (p) => p.route('**/torvik.wasm', (r) => r.fulfill({ status: 404, body: 'not found' })),
   'server', /読み込めませんでした.*サイトから必要なファイルを受け取れませんでした/s, true],
  ['the network gone as the module loads', (p) => p.route('**/torvik.wasm', (r) => r.abort('internetdisconnected')),
   'network', /読み込めませんでした.*接続を確かめて/s, true],
  ['the module script gone', (p) => p.route('**/torvik.js', (r) => r.abort('internetdisconnected')),
   'network', /読み込めませんでした.*接続を確かめて/s, true],
  ['the page\'s bundled scripts gone', (p) => p.route('**/main.js', (r) => r.abort('connectionreset')),
   'network', /読み込めませんでした.*接続を確かめて/s, true],
  ['a module the first script shares with them gone', (p) => p.route('**/scaling.js', (r) => r.abort('connectionreset')),
   'network', /読み込めませんでした.*接続を確かめて/s, true],
  ['a browser without WebAssembly', (p) => p.addInitScript(() => { delete globalThis.WebAssembly; }),
   'webassembly', /このブラウザーではトルヴィクを動かせません.*WebAssembly が使えない.*新しい版の/s, false],
  ['an error while the window is built', (p) => p.addInitScript(() => { HTMLCanvasElement.prototype.getContext = () => null; }),
   'error', /起動できませんでした.*再読み込みしてください/s, true],
];

test('a page that cannot start says in the frame what happened and what to do', async (t) => {
  for (const [name, prepare, cause, says, reloads] of failures) {
    await t.test(name, async () => {
      const { context, page, errors } = await freshPage(prepare);
      await page.goto(served.server.url);
      await started(page);
      assert.ok(await page.evaluate(() => document.documentElement.dataset.failed), 'dataset.failed says why');
      assert.equal(await page.evaluate(() => document.documentElement.dataset.ready), undefined);
      const message = page.locator('#Form1 #client #failure[role=alert]');
      assert.equal(await message.getAttribute('data-cause'), cause);
      assert.match(await message.innerText(), says);
      assert.ok(await message.isVisible());
      assert.equal(await page.locator('#client > *').count(), 1, 'the message alone in the frame');
      assert.equal(await page.evaluate(() => document.getElementById('Form1').getAttribute('aria-busy')), null);
      const reload = message.getByRole('button', { name: '再読み込み' });
      assert.equal(await reload.count(), reloads ? 1 : 0);
      if (reloads) assert.ok(await reload.evaluate((b) => b === document.activeElement), 'the reload button has the focus');
      assert.deepEqual(errors, [], 'no error escapes the page');
      await context.close();
    });
  }
});

test('the reload button starts the page again once the module comes', async () => {
  const { context, page, errors } = await freshPage((p) => p.route('**/torvik.wasm', (r) => r.abort('internetdisconnected')));
  await page.goto(served.server.url);
  await started(page);
  await page.unroute('**/torvik.wasm');
  await page.getByRole('button', { name: '再読み込み' }).click();
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true');
  assert.equal(await page.locator('#failure').count(), 0);
  assert.deepEqual(errors, []);
  await context.close();
});

test('with JavaScript turned off the frame says that the page needs it', async () => {
  const context = await served.engine.browser.newContext({ viewport: { width: 1024, height: 768 }, javaScriptEnabled: false });
  const page = await context.newPage();
  await page.goto(served.server.url);
  const frame = await page.locator('#Form1').boundingBox();
  const note = page.locator('#loading noscript .loadingtitle');
  assert.match(await note.textContent(), /このページには JavaScript と WebAssembly が必要です/);
  assert.ok(await note.isVisible());
  assert.ok(inside(await note.boundingBox(), frame), 'the note lies in the frame');
  assert.equal(await page.locator('#loadingText').isVisible(), false, 'no loading text for a page that does not load');
  await context.close();
});
