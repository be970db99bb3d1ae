// The page on the screens pupils and teachers have: laptops with and without
// browser zoom, a touch screen, a projector, tablets and phones both ways up.
// On each the window is whole (or scrolls to every part of it at zoom), as
// large as the room allows, its pictures sharp; on touch screens the small
// controls take a finger on a larger area and a finger drag shows the icon
// clear of the finger, where the particle then lands. On a high-density
// screen the window scales by whole device pixels.
// Pages are Chromium pages of engines.mjs; page.native is a page's Playwright
// page, for what only Playwright reads (boxes, screenshots at device pixels).
import AxeBuilder from '@axe-core/playwright';
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { centre, hand, nextFrame, prefix, until } from './driver.mjs';
import { chromium } from './engines.mjs';
import { servedPages } from './setup.mjs';
import { pngPixels, xpm } from './support.mjs';

const served = servedPages(chromium);

const WindowWidth = 640, WindowHeight = 480;        // layout px
const FieldWidth = 631, FieldHeight = 279, Icon = 16;
const TouchTarget = 44;                             // CSS px

const laptop = { name: 'a 1366×768 laptop', viewport: [1366, 768], ratio: 1 };
const screens = [
  laptop,
  { name: 'the laptop at 150 % zoom', viewport: [911, 512], ratio: 1.5, zoomOf: laptop },
  { name: 'the laptop at 200 % zoom', viewport: [683, 384], ratio: 2, zoomOf: laptop },
  { name: 'a 1366×768 touch screen', viewport: [1366, 768], ratio: 2, touch: true },
  { name: 'a 1920×1080 projector', viewport: [1920, 1080], ratio: 2, touch: true },
  { name: 'a tablet upright', viewport: [768, 1024], ratio: 2, touch: true },
  { name: 'a tablet on its side', viewport: [1024, 768], ratio: 2, touch: true },
  { name: 'a phone upright', viewport: [390, 844], ratio: 3, touch: true },
  { name: 'a phone on its side', viewport: [844, 390], ratio: 3, touch: true },
  { name: 'a wider phone upright', viewport: [412, 823], ratio: 2.625, touch: true },
];

function open(screen) {
  const [width, height] = screen.viewport;
  return served.open({ viewport: { width, height }, deviceScaleFactor: screen.ratio, touch: !!screen.touch, isMobile: !!screen.touch });
}

// The window on the screen: its box, the room (the layout viewport), the
// scroll extent, a label's height.
const measure = (page) => page.evaluate(() => {
  const root = document.documentElement;
  const r = (n) => { const b = n.getBoundingClientRect(); return { left: b.left, top: b.top, right: b.right, bottom: b.bottom, width: b.width, height: b.height }; };
  return {
    form: r(document.getElementById('Form1')), field: r(document.getElementById('Image3')),
    label: r(document.getElementById('Label1')),
    room: { width: root.clientWidth, height: root.clientHeight },
    scroll: { width: root.scrollWidth, height: root.scrollHeight },
  };
});

const labelHeights = new Map();  // a screen's label height in device pixels
async function labelDevicePixels(screen) {
  if (!labelHeights.has(screen)) {
    const page = await open(screen);
    labelHeights.set(screen, (await measure(page)).label.height * screen.ratio);
    await page.done();
  }
  return labelHeights.get(screen);
}

// The window whole in the room, or, where 1× does not fit on a desktop, at 1×
// with every part of it reachable by scrolling.
async function checkSize(page, screen) {
  const m = await measure(page);
  const scale = m.form.width / WindowWidth;
  const fits = Math.min(m.room.width / WindowWidth, m.room.height / WindowHeight);
  if (screen.touch || fits >= 1) {
    for (const [edge, least, most] of [['left', 0, m.room.width], ['right', 0, m.room.width], ['top', 0, m.room.height], ['bottom', 0, m.room.height]]) {
      assert.ok(m.form[edge] >= least - 0.01 && m.form[edge] <= most + 0.01, `the window's ${edge} edge (${m.form[edge]}) in the room`);
    }
    assert.ok(m.scroll.width <= m.room.width && m.scroll.height <= m.room.height, 'nothing to scroll to');
    const fill = Math.max(m.form.width / m.room.width, m.form.height / m.room.height);
    assert.ok(fill >= 0.9, `the window fills ${fill} of the room's limiting side`);
  } else {
    assert.equal(scale, 1, 'a room smaller than the window: the window at 1×');
    await page.evaluate(() => window.scrollTo(1e6, 1e6));
    const end = await measure(page);
    assert.ok(end.form.right <= end.room.width + 0.5 && end.form.bottom <= end.room.height + 0.5,
              `scrolled to the end, the window's far corner shows (${end.form.right}, ${end.form.bottom})`);
    await page.evaluate(() => window.scrollTo(0, 0));
  }
  if (!screen.touch) assert.ok(scale >= 1, `at least 1× on a desktop (${scale})`);
  if (screen.touch && fits >= 1.5) assert.ok(scale >= 1.5, `at least 1.5× on a touch screen with the room (${scale})`);
  if (screen.zoomOf) {
    const here = m.label.height * screen.ratio, unzoomed = await labelDevicePixels(screen.zoomOf);
    assert.ok(here >= unzoomed - 0.01, `a label ${here} device px high, ${unzoomed} without zoom`);
  }
  return scale;
}

// The icon's device pixels, inside a margin of a CSS pixel and a half (its
// edges can fall between device pixels), are each one of its picture's
// colours: drawn nearest-neighbour, never blended.
async function checkSharp(page) {
  const box = await page.native.locator('#Image1 canvas').boundingBox();
  const inset = 1.5;
  const shot = pngPixels(await page.native.screenshot({
    clip: { x: box.x + inset, y: box.y + inset, width: box.width - 2 * inset, height: box.height - 2 * inset }, scale: 'device' }));
  const colours = new Set(xpm('positron.xpm').palette);
  const blended = [];
  for (let y = 0; y < shot.height; ++y) {
    for (let x = 0; x < shot.width; ++x) if (!colours.has(shot.pixel(x, y))) blended.push(`${x},${y} ${shot.pixel(x, y)}`);
  }
  assert.ok(shot.width >= 10, `${shot.width} device px checked across`);
  assert.deepEqual(blended.slice(0, 5), [], `device pixels of the icon in no colour of its picture (${blended.length})`);
}

// What a point on the screen hits: the target it belongs to (or null), and
// the control ('Form1' for the window's empty client, null off the window).
const hitsAt = (page, points, targets) => page.evaluate(([points, targets]) => points.map(([x, y]) => {
  const n = document.elementFromPoint(x, y);
  const owner = n && n.closest('[data-control]');
  return { target: n ? targets.find((t) => document.querySelector(t).contains(n)) || null : null,
           control: owner ? owner.dataset.control : null };
}), [points, targets]);

const targets = { '#Image1': 'icon', '#Image2': 'icon', '.check:has(#drawLocus)': 'check', '.check:has(#ArrowREqualZero)': 'check' };

// On a touch screen each target takes a finger on a box around its picture:
// 44×44 CSS px where the window has the room, and otherwise as large as its
// neighbours, the other controls and the window's edge let it be (a point just
// past a shorter side hits something else). The pictures keep their size.
async function checkTargets(page, scale) {
  const names = Object.keys(targets);
  for (const name of names) {
    const box = await page.native.locator(name).boundingBox();
    const area = await page.native.locator(`${name} .hit`).boundingBox();
    assert.ok(area, `${name}: an area for a finger`);
    assert.ok(area.x <= box.x + 0.01 && area.y <= box.y + 0.01 && area.x + area.width >= box.x + box.width - 0.01 &&
              area.y + area.height >= box.y + box.height - 0.01, `${name}: the area holds the control`);
    const inset = 2;  // hit testing can stand a layout pixel off the boxes at fractional scales
    const corners = [[area.x + inset, area.y + inset], [area.x + area.width - inset, area.y + inset],
                     [area.x + inset, area.y + area.height - inset], [area.x + area.width - inset, area.y + area.height - inset]];
    // A side short of 44 px meets something just past it on both ends: another
    // control or target, or the window's edge, never the window's empty client.
    const cx = area.x + area.width / 2, cy = area.y + area.height / 2, past = 1.5;
    const beyond = [];
    if (area.width < TouchTarget - 0.5) beyond.push([area.x - past, cy, 'left'], [area.x + area.width + past, cy, 'right']);
    if (area.height < TouchTarget - 0.5) beyond.push([cx, area.y - past, 'top'], [cx, area.y + area.height + past, 'bottom']);
    const hits = await hitsAt(page, corners.concat(beyond), names);
    corners.forEach(([x, y], i) => assert.equal(hits[i].target, name, `${name}: its area's corner (${x}, ${y})`));
    beyond.forEach(([, , side], i) => {
      const hit = hits[corners.length + i];
      assert.ok(hit.target !== name && hit.control !== 'Form1',
                `${name}: ${area.width}×${area.height}, with room past its ${side} side (${JSON.stringify(hit)})`);
    });
    // What the window has room for: the icons whole from 1.2× up (a tablet
    // upright), the check boxes' rows whole from 1.5× up (a tablet on its
    // side) and at least 24 px high from 1× up.
    const whole = area.width >= TouchTarget - 0.5 && area.height >= TouchTarget - 0.5;
    if (targets[name] === 'icon' && scale >= 1.2) assert.ok(whole, `${name}: ${area.width}×${area.height} at ${scale}×`);
    if (targets[name] === 'check' && scale >= 1.5) assert.ok(whole, `${name}: ${area.width}×${area.height} at ${scale}×`);
    if (targets[name] === 'check' && scale >= 1) {
      assert.ok(area.width >= TouchTarget && area.height >= 24, `${name}: ${area.width}×${area.height} at ${scale}×`);
    }
  }
  const icon = await page.native.locator('#Image1 canvas').boundingBox();
  assert.ok(Math.abs(icon.width - Icon * scale) < 0.01, 'the icon drawn at its size');
  const box = await page.native.locator('#drawLocus').boundingBox();
  assert.ok(Math.abs(box.width - 13 * scale) < 0.01, 'the check box drawn at its size');
}

// The report's OK button takes a finger on 44×44 px around it on a touch screen.
async function checkReportButton(page, touch) {
  await page.native.locator('#Edit2').fill('?');
  await page.native.locator('#BitBtn1').click();
  await page.native.locator('#report').waitFor({ state: 'visible' });
  const ok = await page.native.locator('#reportOk').boundingBox();
  const cx = ok.x + ok.width / 2, cy = ok.y + ok.height / 2, half = TouchTarget / 2 - 1;
  for (const [x, y] of [[cx - half, cy - half], [cx + half, cy + half], [cx - half, cy + half], [cx + half, cy - half]]) {
    const hit = await page.evaluate(([x, y]) => document.getElementById('reportOk').contains(document.elementFromPoint(x, y)), [x, y]);
    assert.equal(hit, touch || (x >= ok.x && x < ok.x + ok.width && y >= ok.y && y < ok.y + ok.height), `OK at (${x}, ${y})`);
  }
  await page.native.locator('#reportOk').click();
  await page.native.locator('#report').waitFor({ state: 'hidden' });
}

const lastRow = (page) => page.evaluate(() => {
  const rows = document.querySelectorAll('#StringGrid1 tr');
  return [...rows[rows.length - 1].cells].slice(1, 3).map((c) => Number(c.querySelector('.text').textContent));
});

// A drag from the electron's icon with a finger or the mouse to (x, y) on the
// screen. Returns where the dragged icon showed just before the release.
async function drag(page, touch, x, y) {
  const start = await centre(page, '#Image2');
  const path = [1, 2, 3, 4, 5, 6].map((k) => ({ x: start.x + (x - start.x) * k / 6, y: start.y + (y - start.y) * k / 6 }));
  const pointer = hand(page, touch ? 'finger' : 'mouse');
  await pointer.down(start);
  for (const p of path) await pointer.move(p);
  await nextFrame(page);  // moves reach the page with the frames
  const shown = await page.native.locator('.dragghost').boundingBox();
  await pointer.up();
  return shown;
}

// A finger drag shows the icon above and to the left of the finger, clear of
// it, and the particle lands where the icon showed (its top left corner's
// field pixel), clamped into the field like any drop; the mouse drags the
// icon's corner under the pointer.
async function checkDrops(page, touch, scale) {
  const field = await page.native.locator('#Image3').boundingBox();
  const fieldPixel = (shown) => [Math.floor((shown.x - field.x) / scale), Math.floor((shown.y - field.y) / scale)];
  // Where the finger goes for the icon's corner to show at a field pixel.
  const clear = touch ? 24 + Icon * scale : 0;
  const pointerFor = (fx, fy) => ({ x: Math.round(field.x + (fx + 0.5) * scale + clear), y: Math.round(field.y + (fy + 0.5) * scale + clear) });
  const near = (got, want) => Math.abs(got[0] - want[0]) <= 1 && Math.abs(got[1] - want[1]) <= 1;
  const inside = pointerFor(200, 120);
  let shown = await drag(page, touch, inside.x, inside.y);
  if (touch) {
    // Wholly outside the 40×40 px a fingertip covers, above and to the left of it.
    assert.ok(shown.x + shown.width <= inside.x - 20 && shown.y + shown.height <= inside.y - 20,
              `the icon (${shown.x}, ${shown.y}, ${shown.width}×${shown.height}) clear of the finger (${inside.x}, ${inside.y})`);
  } else {
    assert.ok(Math.abs(shown.x - inside.x) <= 1 && Math.abs(shown.y - inside.y) <= 1, 'under the mouse, the corner at the pointer');
  }
  assert.ok(Math.abs(shown.width - Icon * scale) < 0.01, 'the dragged icon at the window\'s scale');
  assert.ok(near(fieldPixel(shown), [200, 120]), `the icon shown at ${fieldPixel(shown)}`);
  await nextFrame(page);
  assert.deepEqual(await lastRow(page), fieldPixel(shown), 'the particle where the icon showed');
  // Low on the field the icon would stand out of it: the particle goes up into it.
  const low = pointerFor(300, FieldHeight - 4);
  shown = await drag(page, touch, low.x, low.y);
  assert.ok(near(fieldPixel(shown), [300, FieldHeight - 4]), `the icon shown at ${fieldPixel(shown)}`);
  await nextFrame(page);
  assert.deepEqual(await lastRow(page), [fieldPixel(shown)[0], FieldHeight - Icon], 'clamped into the field');
}

// A finger's tap at a point (CSS px, fractions kept), or its press alone.
const touchAt = (page, x, y) => page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
const touchEnd = (page, type = 'touchEnd') => page.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: [] });
async function tap(page, x, y) {
  await touchAt(page, x, y);
  await touchEnd(page);
}
const centreOf = (page, selector) => page.evaluate((s) => {
  const r = document.querySelector(s).getBoundingClientRect();
  return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
}, selector);
const running = (page) => page.evaluate(() => window.torvik.module.running());

// Where a phone held upright (the window below 0.7×) has no room for the
// reach: between the two icons (the button on their left, the sheet on their
// right), below the positron's (the k0 field's label), and between the dt
// field and the two check boxes, where each box gets 13 px and Chromium
// gives a tap within 3 to 4 px of another control to that control: taps
// there are tried this far (CSS px) from the centre.
const PhoneScale = 0.7;
const shortOnPhones = { '#Image1 canvas': { below: 6, right: 5 }, '#Image2 canvas': { left: 5 },
                        '#drawLocus': { above: 8, below: 8 }, '.check:has(#drawLocus)': { above: 8, below: 8 },
                        '#ArrowREqualZero': { above: 8 }, '.check:has(#ArrowREqualZero)': { above: 8 } };
// The screens whose taps are tried: phones upright, a tablet upright (1.2×) and on its side (1.5×), a touch projector (2.25×).
const reachScreens = ['a phone upright', 'a wider phone upright', 'a tablet upright', 'a tablet on its side', 'a 1920×1080 projector'];

// Every control a finger uses takes a tap 12 CSS px from its centre, up,
// down, left and right, and 22 px from 1.5× up: each tap is checked by what
// the control does with it. The icons (a drag starts from the right one), the
// check boxes (around the box and around its row), the button, the report's
// OK and the menu's three items.
async function checkReach(page, scale) {
  // Moved for fingers, every control is still drawn wholly inside the window's client area.
  const outside = await page.evaluate(() => {
    const client = document.getElementById('client').getBoundingClientRect();
    const slack = 0.5;
    return [...document.querySelectorAll('#client input, #client .icon canvas, #client label span:not(.hit), #BitBtn1')]
      .filter((n) => n.offsetWidth)
      .map((n) => [n.id || n.textContent || n.parentElement.id, n.getBoundingClientRect()])
      .filter(([, b]) => b.left < client.left - slack || b.top < client.top - slack ||
                         b.right > client.right + slack || b.bottom > client.bottom + slack)
      .map(([what]) => what);
  });
  assert.deepEqual(outside, [], `controls drawn outside the window at ${scale}×`);
  const reaches = scale >= 1.5 ? [12, 22] : [12];
  const offsets = reaches.flatMap((d) => [[0, -d, 'above'], [0, d, 'below'], [-d, 0, 'left'], [d, 0, 'right']]);
  const each = async (selector, act) => {
    const c = await centreOf(page, selector);
    for (const [dx, dy, side] of offsets) {
      const d = Math.min(Math.abs(dx + dy), (scale < PhoneScale && shortOnPhones[selector]?.[side]) || Infinity);
      await act(c.x + Math.sign(dx) * d, c.y + Math.sign(dy) * d, `${d} px ${side} ${selector}'s centre (${scale}×)`);
    }
  };
  for (const icon of ['#Image1 canvas', '#Image2 canvas']) {
    await each(icon, async (x, y, what) => {
      await touchAt(page, x, y);
      const dragged = await page.evaluate(() => [...document.querySelectorAll('.icon')].filter((n) => n.style.cursor).map((n) => `#${n.id} canvas`));
      await touchEnd(page, 'touchCancel');
      assert.deepEqual(dragged, [icon], `a drag from the icon tapped ${what}`);
    });
  }
  for (const name of ['drawLocus', 'ArrowREqualZero']) {
    for (const selector of [`#${name}`, `.check:has(#${name})`]) {
      await each(selector, async (x, y, what) => {
        const before = await page.evaluate((n) => document.getElementById(n).checked, name);
        await tap(page, x, y);
        assert.equal(await page.evaluate((n) => document.getElementById(n).checked, name), !before, `${name} ticked by a tap ${what}`);
      });
    }
  }
  await each('#BitBtn1', async (x, y, what) => {
    const before = await running(page);
    await tap(page, x, y);
    assert.equal(await running(page), !before, `the button pressed by a tap ${what}`);
  });
  if (await running(page)) await page.evaluate(() => window.torvik.module.click('BitBtn1'));
  // The report: a bad dt, the button, OK tapped; the button again stops the half-started run.
  await page.evaluate(() => { document.getElementById('Edit2').value = '?'; });
  for (const [dx, dy, where] of offsets) {
    await page.evaluate(() => window.torvik.module.click('BitBtn1'));
    await until(page, () => document.getElementById('report').open, null, 'the report');
    const c = await centreOf(page, '#reportOk');
    await tap(page, c.x + dx, c.y + dy);
    await until(page, () => !document.getElementById('report').open, null, `the report closed by a tap ${where} OK's centre`);
    await page.evaluate(() => window.torvik.module.click('BitBtn1'));
    assert.equal(await running(page), false);
  }
  await page.evaluate(() => { document.getElementById('Edit2').value = '0.05'; });
  // The menu, opened by a right click on the field; each item tapped.
  const field = await centreOf(page, '#Image3');
  const items = [
    ['#menu-Start', async () => running(page), true],
    ['#menu-Stop', async () => running(page), false],
    ['#menu-Clear', () => page.evaluate(() => document.title), prefix],
  ];
  for (const [dx, dy, where] of offsets) {
    for (const [item, effect, expected] of items) {
      if (item === '#menu-Clear') await page.evaluate(() => window.torvik.module.dragDrop('Image1', 100, 100));
      await page.native.mouse.click(field.x, field.y, { button: 'right' });
      await until(page, () => !document.getElementById('PopupControll').hidden, null, 'the menu');
      const c = await centreOf(page, item);
      await tap(page, c.x + dx, c.y + dy);
      assert.equal(await effect(), expected, `${item} chosen by a tap ${where} its centre (${scale}×)`);
      assert.equal(await page.evaluate(() => document.getElementById('PopupControll').hidden), true, 'the menu closed');
    }
  }
}

async function checkTargetSizeRule(page) {
  const found = (await new AxeBuilder({ page: page.native }).withRules(['target-size']).analyze()).violations
    .flatMap((v) => v.nodes.map((n) => `${n.target.join(' ')}: ${n.failureSummary}`));
  assert.deepEqual(found, [], 'WCAG 2.5.8 target size');
}

for (const screen of screens) {
  test(`${screen.name} (${screen.viewport.join('×')} at ratio ${screen.ratio}${screen.touch ? ', touch' : ''})`, async () => {
    const page = await open(screen);
    const scale = await checkSize(page, screen);
    await checkSharp(page);
    await checkTargetSizeRule(page);
    if (screen.touch) await checkTargets(page, scale);
    if (reachScreens.includes(screen.name)) await checkReach(page, scale);
    await checkDrops(page, !!screen.touch, scale);
    await checkReportButton(page, !!screen.touch);  // last: the report leaves a run half started
    await page.done();
  });
}

// Zoom after opening: Chromium's zoom changes the ratio and the room in CSS
// pixels together. The window keeps its size in CSS pixels, so it grows on
// the screen with the zoom and the page scrolls; a ratio that changes alone
// (the window moved to another screen) fits the window again.
test('browser zoom after opening enlarges the window in proportion; another screen fits it again', async () => {
  const page = await open(laptop);
  const set = async (width, height, deviceScaleFactor) => {
    await page.cdp.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile: false });
    await page.native.waitForFunction(([w, r]) => document.documentElement.clientWidth <= w && devicePixelRatio === r, [width, deviceScaleFactor]);
    await nextFrame(page);
    return measure(page);
  };
  const before = await measure(page);
  assert.equal(before.form.width, 1024, 'the laptop takes the window 1.6 times');
  for (const [width, height, ratio] of [[911, 512, 1.5], [683, 384, 2], [1366, 768, 1]]) {
    const m = await set(width, height, ratio);
    assert.ok(Math.abs(m.form.width - before.form.width) < 0.5, `at ${ratio * 100} %: ${m.form.width} CSS px wide, ${before.form.width} at 100 %`);
    assert.ok(m.scroll.width >= m.form.right - 0.5 && m.scroll.height >= m.form.bottom - 0.5, `at ${ratio * 100} %: every part reachable`);
  }
  const moved = await set(1366, 768, 2);
  assert.ok(moved.form.bottom <= 768 && moved.form.height >= 0.9 * 768, `on a screen of ratio 2: ${moved.form.width}×${moved.form.height}, whole`);
  await page.done();
});

// Headless Chromium does not zoom with synthesized fingers; what keeps a
// phone's fingers from zooming in is checked instead: the page's viewport and
// the window's touch behaviour, on the field (most of the window) and the
// rest of it.
test('on a phone two fingers may zoom the window in', async () => {
  const page = await open(screens.find((s) => s.name === 'a phone upright'));
  const viewport = await page.evaluate(() => document.querySelector('meta[name=viewport]').content);
  const settings = Object.fromEntries(viewport.split(',').map((kv) => kv.split('=').map((t) => t.trim().toLowerCase())));
  assert.ok(!['no', '0'].includes(settings['user-scalable']), viewport);
  assert.ok(!settings['maximum-scale'] || Number(settings['maximum-scale']) >= 5, viewport);
  const touchAction = (selector) => page.evaluate((s) => getComputedStyle(document.querySelector(s)).touchAction, selector);
  for (const selector of ['html', 'body', '#Form1', '#client', '#Image3']) {
    assert.ok(['auto', 'manipulation'].includes(await touchAction(selector)) || (await touchAction(selector)).includes('pinch-zoom'),
              `${selector}: touch-action ${await touchAction(selector)}`);
  }
  await page.done();
});

test('on a high-density screen the window scales by whole device pixels and the icons stay sharp', async () => {
  const page = await served.open({ deviceScaleFactor: 2 });
  // 1024×768 takes the 640×480 window 1.6 times: 3 device pixels a layout pixel.
  const scale = await page.evaluate(() => new DOMMatrix(getComputedStyle(document.getElementById('Form1')).transform).a);
  assert.equal(scale * 2, 3);
  const shot = pngPixels(await page.native.locator('#Image1 canvas').screenshot({ scale: 'device' }));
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
