// The window driven as a person drives it, in any engine (a page of
// engines.mjs): where its controls and the field's pixels lie on the screen,
// clicks, drags from the icons by mouse and by finger, typing into the fields
// and the sheet, and what the window shows (the caption, the sheet, the
// focus). Controls are named by CSS selectors ('#BitBtn1'); points are whole
// CSS pixels of the viewport, which every engine delivers as given.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { catalogue, windowCaption } from './support.mjs';

// The caption with particles: the prefix and their count, and the words added at eight.
export const prefix = windowCaption + catalogue('CaptionSeparator') + catalogue('CountLabel');
export const full = catalogue('FullWarning');

// Waits until fn(arg) in the page gives a true value, and returns it.
export async function until(page, fn, arg, what, timeout = 10000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await page.evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited ${timeout} ms for ${what}`);
    await sleep(30);
  }
}

// Two frames later: what the page draws once a frame (the sheet, the field) is on the screen.
export const nextFrame = (page) => page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => ok(true)))));

export const caption = (page) => page.evaluate(() => document.title);
export const focused = (page) => page.evaluate(() => document.activeElement.id);
export const enabled = (page, selector) => page.evaluate((s) => !document.querySelector(s).disabled, selector);
export const visible = (page, selector) => page.evaluate((s) => {
  const n = document.querySelector(s);
  return !n.hidden && n.getClientRects().length > 0 && getComputedStyle(n).visibility !== 'hidden';
}, selector);
// The sheet's texts, row by row, the header row first.
export const sheetRows = (page) => page.evaluate(() => [...document.querySelectorAll('#StringGrid1 tr')]
  .map((tr) => [...tr.cells].map((c) => c.querySelector('.text').textContent)));

// An element's box on the screen (CSS pixels of the viewport), or null if there is none.
export const box = (page, selector) => page.evaluate((s) => {
  const n = document.querySelector(s);
  if (!n) return null;
  const r = n.getBoundingClientRect();
  return { x: r.left, y: r.top, width: r.width, height: r.height };
}, selector);

// A point of an element (a CSS selector, or 'viewport') at fractions of its
// box, or null where the element is not on the page or has no width.
export async function point(page, selector, fx, fy) {
  const r = selector === 'viewport'
    ? await page.evaluate(() => ({ x: 0, y: 0, width: innerWidth, height: innerHeight }))
    : await box(page, selector);
  if (!r || r.width === 0) return null;
  return { x: Math.round(r.x + r.width * fx), y: Math.round(r.y + r.height * fy) };
}

export async function centre(page, selector) {
  const p = await point(page, selector, 0.5, 0.5);
  if (!p) throw new Error(`${selector}: not on the page`);
  return p;
}

// Where a pixel of the field lies on the screen: the whole CSS pixel nearest
// its middle among those within it (a field pixel takes one CSS pixel or
// more), so that no rounding on the way puts it into the next one.
export async function fieldAt(page, x, y) {
  const [r, width, height] = await page.evaluate(() => {
    const c = document.querySelector('#Image3 canvas');
    return [document.getElementById('Image3').getBoundingClientRect().toJSON(), c.width, c.height];
  });
  const along = (start, size, pixels, i) => {
    const from = start + i * size / pixels, to = start + (i + 1) * size / pixels;
    return Math.min(Math.max(Math.round((from + to) / 2), Math.ceil(from - 1e-6)), Math.ceil(to - 1e-6) - 1);
  };
  return { x: along(r.x, r.width, width, x), y: along(r.y, r.height, height, y) };
}

// A press and release of a mouse button at a point, and in the middle of an element.
export const clickAt = (page, p, button = 'left') => page.mouseDrag([p], button);
export const click = async (page, selector, button = 'left') => clickAt(page, await centre(page, selector), button);

const icons = { '+': '#Image1', '-': '#Image2' };

// A drag with the mouse from an icon ('+' the positron, '-' the electron) to
// a pixel of the field: a small move to start, then two steps there.
export async function mouseDrag(page, icon, x, y) {
  const from = await centre(page, icons[icon]);
  const to = await fieldAt(page, x, y);
  await page.mouseDrag([from, { x: from.x + 5, y: from.y - 5 },
                        { x: Math.round((from.x + to.x) / 2), y: Math.round((from.y + to.y) / 2) }, to]);
}

// A drag with a finger from an icon to a pixel of the field, in six steps.
export async function touchDrag(page, icon, x, y) {
  const from = await centre(page, icons[icon]);
  const to = await fieldAt(page, x, y);
  const points = [from];
  for (let k = 1; k <= 6; ++k) points.push({ x: Math.round(from.x + (to.x - from.x) * k / 6), y: Math.round(from.y + (to.y - from.y) * k / 6) });
  await page.touchDrag(points);
}

// A pointer of either kind ('mouse' or 'finger'), pressed at a point, moved
// and released, one step at a time.
export function hand(page, kind) {
  return kind === 'mouse'
    ? { down: async (p) => { await page.mouseMove(p.x, p.y); await page.mouseDown(); },
        move: (p) => page.mouseMove(p.x, p.y), up: () => page.mouseUp() }
    : { down: (p) => page.touchStart(p.x, p.y), move: (p) => page.touchMove(p.x, p.y), up: () => page.touchEnd() };
}

// Replaces a field's text as a person does: selects it all, types over it.
export async function fill(page, selector, text) {
  await page.evaluate((s) => { const n = document.querySelector(s); n.focus(); n.select(); }, selector);
  await page.type(text);
}

// Types into a cell of the sheet (its editor opens with the first key) and leaves it with Tab.
export async function typeInCell(page, col, row, text) {
  await click(page, `#cell-${col}-${row}`);
  await page.type(text);
  await page.press('Tab');
}

// Starts the run with the button and has the page stop it right after the
// n-th tick: the page shows each tick on its root element (data-ticks), and a
// watch over it presses the button before the next tick can come. With
// `record`, the watch also keeps the module's sheet texts after each tick,
// which it returns in order (rows, the header row first).
export async function runTicks(page, n, { record = false } = {}) {
  const first = await page.evaluate((count, keep) => {
    const root = document.documentElement;
    const from = window.torvik.module.tickCount();
    window.torvikTickTexts = [];
    const watch = new MutationObserver(() => {
      const made = Number(root.dataset.ticks) - from;
      if (keep && made > 0) window.torvikTickTexts.push({ tick: made, rows: window.torvik.module.sheetTexts() });
      if (made < count) return;
      watch.disconnect();
      document.getElementById('BitBtn1').click();
    });
    watch.observe(root, { attributes: true, attributeFilter: ['data-ticks'] });
    return from;
  }, n, record);
  await click(page, '#BitBtn1');
  await until(page, () => !window.torvik.module.running(), null, `${n} ticks`, 30000);
  assert.equal(await page.evaluate(() => window.torvik.module.tickCount()) - first, n, 'ticks made');
  await nextFrame(page);
  if (!record) return null;
  const kept = await page.evaluate(() => window.torvikTickTexts);
  assert.deepEqual(kept.map((k) => k.tick), Array.from({ length: n }, (_, i) => i + 1), 'the sheet kept after every tick');
  return kept.map((k) => k.rows);
}
