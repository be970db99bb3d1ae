// The page in Chromium for everyone: no WCAG 2.2 AA finding (axe) in the
// states a pupil passes through, particles placed from the keyboard alone
// with what the live region and the field's words say, and what assistive
// technology is told about the button, the report and the number fields.
// Pages and `pw` as in page.test.mjs.
import AxeBuilder from '@axe-core/playwright';
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { caption, focused, full, mouseDrag, nextFrame, prefix, sheetRows } from './driver.mjs';
import { chromium } from './engines.mjs';
import { servedPages } from './setup.mjs';
import { catalogue, notANumber } from './support.mjs';

const served = servedPages(chromium);

test('no WCAG 2.2 AA accessibility finding: fresh, with particles, a particle carried and a report open', async () => {
  const page = await served.open();
  const pw = page.native;
  const findings = async () => (await new AxeBuilder({ page: pw })
    .withTags(['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa']).analyze()).violations
    .map((v) => `${v.id} (${v.impact}): ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
  assert.deepEqual(await findings(), [], 'fresh');
  await mouseDrag(page, '+', 100, 50);
  await pw.focus('#Image2');
  await page.press('Enter');
  await nextFrame(page);
  assert.deepEqual(await findings(), [], 'a particle carried');
  await page.press('Escape');
  await pw.fill('#Edit2', '?');
  await pw.click('#BitBtn1');
  await pw.locator('#report').waitFor({ state: 'visible' });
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
const announced = (page) => page.native.locator('#announce').textContent();
const fieldText = (page) => page.native.locator('#Image3').getAttribute('aria-label');

test('the keyboard places particles: Tab to an icon, Enter, the arrows, Enter; Escape and leaving put it back', async () => {
  const page = await served.open();
  const pw = page.native;
  await pw.focus('#ArrowREqualZero');
  await page.press('Tab');
  assert.equal(await focused(page), 'Image1');
  await page.press('Tab');
  assert.equal(await focused(page), 'Image2');
  assert.equal(await pw.locator('#Image2').evaluate((n) => getComputedStyle(n).outlineStyle), 'dotted', 'a focus ring');
  assert.equal(await marker(page), null);
  const fieldName = await page.evaluate(() => window.torvik.module.layout().controls.find((c) => c.name === 'Image3').accessibleName);
  assert.equal(await fieldText(page), fieldName + '：粒子はありません');

  // Space picks the electron up: the marker, faint in a dotted frame, at the field's centre.
  await page.press('Space');
  await nextFrame(page);
  const start = await marker(page);
  assert.deepEqual(start, { x: 307, y: 131, opacity: '0.6', border: 'dotted' });
  assert.equal(await page.evaluate(() => document.scrollingElement.scrollTop), 0, 'Space did not scroll');
  for (const key of ['ArrowRight', 'ArrowRight', 'Shift+ArrowDown', 'Shift+ArrowLeft', 'ArrowUp']) await page.press(key);
  await nextFrame(page);
  assert.deepEqual(await marker(page), { ...start, x: 307 + 2 - 10, y: 131 + 10 - 1 });
  await page.press('Enter');
  await nextFrame(page);
  assert.equal(await marker(page), null, 'dropped');
  assert.equal(await caption(page), prefix + '1');
  assert.equal(await pw.locator('#Edit1').isEnabled(), true, 'Enter on the icon did not press the button');
  assert.deepEqual((await sheetRows(page))[1].slice(1, 3), ['299', '140']);
  assert.match(await fieldText(page), /：粒子1 電子 x=299 y=140$/);
  assert.equal(await announced(page), '粒子数：1');

  // Picked up again, it starts where the last one went; Escape puts it back.
  await page.press('Enter');
  await nextFrame(page);
  assert.deepEqual(await marker(page), { ...start, x: 299, y: 140 });
  await page.press('Shift+ArrowRight');
  await page.press('Escape');
  await nextFrame(page);
  assert.equal(await marker(page), null);
  assert.equal(await caption(page), prefix + '1');
  // Leaving the icon puts it back too.
  await page.press('Enter');
  await page.press('Shift+Tab');
  await nextFrame(page);
  assert.equal(await focused(page), 'Image1');
  assert.equal(await marker(page), null);
  assert.equal(await caption(page), prefix + '1');

  // The positron; the marker stays within the places a drop can reach.
  await page.press('Enter');
  for (let k = 0; k < 40; ++k) await page.press('Shift+ArrowRight');
  await page.press('Enter');
  await nextFrame(page);
  assert.deepEqual((await sheetRows(page))[2].slice(1, 3), ['615', '140']);
  assert.match(await fieldText(page), /：粒子1 電子 x=299 y=140、粒子2 陽電子 x=615 y=140$/);

  // Up to the eighth, which brings the full table's warning to the live region.
  for (let n = 3; n <= 8; ++n) { await page.press('Enter'); await page.press('Enter'); }
  await nextFrame(page);
  assert.equal(await caption(page), prefix + '8' + full);
  assert.equal(await announced(page), '粒子数：8' + full);
  await page.press('Enter');
  await page.press('Enter');
  assert.equal(await caption(page), prefix + '8' + full, 'no ninth');
  assert.equal(await pw.locator('#announce').getAttribute('role'), 'status');
  assert.equal(await pw.locator('#announce').getAttribute('aria-live'), 'polite');

  // Cleared: the live region and the field's words say so at once.
  await pw.click('#Image3', { button: 'right', position: { x: 300, y: 100 } });
  await pw.click('#menu-Clear');
  await nextFrame(page);
  assert.equal(await announced(page), '粒子数：0');
  assert.match(await fieldText(page), /：粒子はありません$/);
  await page.done();
});

test('what assistive technology is told: the running button, the report as an alert, the number fields', async () => {
  const page = await served.open();
  const pw = page.native;
  const pressed = () => pw.locator('#BitBtn1').getAttribute('aria-pressed');
  assert.equal(await pressed(), 'false');
  // Two positrons with a force a thousand times weaker than the preset: they
  // drift apart for many seconds (at the preset force they reach the field's
  // edges within a second, where the words stop changing).
  await mouseDrag(page, '+', 100, 50);
  await mouseDrag(page, '+', 200, 50);
  await pw.fill('#Edit1', '9000000000000');
  await pw.click('#BitBtn1');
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
  await pw.click('#BitBtn1');
  assert.equal(await pressed(), 'false', 'stopped');
  await pw.focus('#Edit2');
  await page.press('Enter');
  assert.equal(await pressed(), 'true', 'started by Enter');
  await pw.click('#Image3', { button: 'right', position: { x: 300, y: 100 } });
  await pw.click('#menu-Stop');
  assert.equal(await pressed(), 'false', 'stopped from the menu');

  // The fields and the sheet's editor bring up a number pad; the texts are read as before.
  for (const id of ['#Edit1', '#Edit2']) {
    assert.equal(await pw.locator(id).getAttribute('type'), 'text');
    assert.equal(await pw.locator(id).getAttribute('inputmode'), 'decimal');
    assert.equal(await pw.locator(id).getAttribute('enterkeyhint'), 'go');
  }
  await pw.click('#cell-1-1');
  await page.press('F2');
  const editor = pw.locator('#StringGrid1 .editor');
  assert.equal(await editor.getAttribute('inputmode'), 'decimal');
  assert.equal(await editor.getAttribute('enterkeyhint'), 'done');
  await page.press('Escape');
  // A value cell is read with its column's and its row's headers.
  assert.equal(await pw.locator('#cell-1-1').getAttribute('headers'), 'cell-1-0 cell-0-1');

  // The report: an alert dialog, named by its title and described by its text.
  await pw.fill('#Edit2', 'abc');
  await pw.click('#BitBtn1');
  const alert = pw.getByRole('alertdialog', { name: catalogue('ApplicationTitle') });
  await alert.waitFor({ state: 'visible' });
  assert.equal(await alert.getAttribute('aria-modal'), 'true');
  const describedBy = await alert.getAttribute('aria-describedby');
  assert.equal(await pw.locator('#' + describedBy).textContent(), notANumber('abc'));
  await page.done();
});
