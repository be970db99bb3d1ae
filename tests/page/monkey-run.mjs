// Random use of the page, as a class of pupils might use it: drags by mouse
// and finger (slow, quick, abandoned, dropped anywhere), clicks and taps,
// numbers typed right and wrong into the fields and the sheet, the menu, the
// report, the check boxes, the column borders, swipes, reloads and idling
// while the particles run. A seed decides every action, and each action is
// logged whole (where, what, how fast), so a log replays without the seed.
// After every action the page must be whole (checkPage). Pages come from
// engines.mjs; Chromium and Firefox take fingers, WebKitGTK's driver none.
import { setTimeout as sleep } from 'node:timers/promises';
import { clickAt, point } from './driver.mjs';

export const monkeyEngines = ['chromium', 'firefox'];

// A small seeded generator (mulberry32): the same seed, the same actions.
export function random(seed) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const r = {
    next,
    int: (lo, hi) => lo + Math.floor(next() * (hi - lo + 1)),  // lo..hi inclusive
    pick: (list) => list[Math.floor(next() * list.length)],
    frac: (lo = 0, hi = 1) => Math.round((lo + next() * (hi - lo)) * 1000) / 1000,
    chance: (p) => next() < p,
    weighted(table) {
      let sum = 0;
      for (const [, w] of table) sum += w;
      let x = next() * sum;
      for (const [item, w] of table) if ((x -= w) < 0) return item;
      return table[table.length - 1][0];
    },
  };
  return r;
}

// Counts the report's openings, so that a second report shown over an open
// one (the dialog's text changes, it does not open again) shows as a difference.
export function watchReports(page) {
  return page.evaluate(() => {
    const dialog = document.getElementById('report');
    window.reportOpenings = dialog.open ? 1 : 0;
    new MutationObserver(() => { if (dialog.open) ++window.reportOpenings; })
      .observe(dialog, { attributes: true, attributeFilter: ['open'] });
  });
}

const AnswerMs = 5000;
const ActionMs = 60000;  // an action that takes longer has met a page (or a browser) that hangs

// A promise's result, or an error when it has not settled within ms.
function inTime(promise, ms, what) {
  let timer;
  const late = new Promise((_, fail) => { timer = setTimeout(() => fail(new Error(`${what} did not end within ${ms} ms`)), ms); });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// The page answers: a round trip to it within AnswerMs. A machine too busy
// for that is given three tries; a page that stays silent through them is hung.
async function answers(page) {
  for (let attempt = 0; attempt < 3; ++attempt) {
    const reply = page.evaluate(() => 1);
    const late = new Promise((ok) => setTimeout(() => ok('late'), AnswerMs));
    if (await Promise.race([reply, late]) === 1) return;
  }
  throw new Error(`the page did not answer within ${3 * AnswerMs} ms`);
}

// The particle count the caption shows: "トルヴィク" at start, then the prefix and a number (none after clearing).
export function captionCount(caption) {
  const m = /^トルヴィク(?: - 粒子数：(\d*))?/.exec(caption);
  return m ? Number(m[1] || 0) : NaN;
}

// What must hold after any action. Throws with what went wrong; gives the
// state the next action is chosen from.
// A page's address without its fragment, the scene the page keeps there
// (web/site/scenes.js): a different one is another page.
export const pageAddress = (url) => url.split('#')[0];

export async function checkPage(page, url) {
  if (page.errors.length) throw new Error('errors in the page: ' + page.errors.join(' | '));
  if (url && pageAddress(page.url()) !== url) throw new Error(`the page left for ${page.url()}`);
  await answers(page);
  const read = () => page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => {
    const M = window.torvik.module;
    const rows = [...document.querySelectorAll('#StringGrid1 tr')].slice(1);
    ok({
      title: document.title, caption: document.getElementById('caption').textContent, moduleCaption: M.caption(),
      rows: rows.length, filled: rows.filter((tr) => tr.cells[0].textContent !== '').length,
      reports: window.torvik.reports, openings: window.reportOpenings,
      report: document.getElementById('report').open, moduleReport: M.reportOpen(),
      running: M.running(), menu: !document.getElementById('PopupControll').hidden,
      ghosts: document.querySelectorAll('.dragghost').length,
      editor: document.querySelectorAll('#StringGrid1 .editor').length,
      sheetFrameMs: M.SheetFrameMs,
    });
  }))));
  const sheetAgrees = (s) => captionCount(s.title) === s.filled && s.rows === Math.max(1, captionCount(s.title));
  let s = await read();
  // While the particles run, the sheet shows its texts every SheetFrameMs at the most: it may be that much behind.
  if (!sheetAgrees(s)) { await sleep(3 * s.sheetFrameMs); s = await read(); }
  const count = captionCount(s.title);
  const fail = (what) => { throw new Error(`${what}: ${JSON.stringify(s)}`); };
  if (s.title !== s.moduleCaption || s.caption !== s.moduleCaption) fail('the caption is not the window\'s');
  if (!sheetAgrees(s)) fail(`the caption counts ${count} particles, the sheet shows others`);
  if (s.reports !== s.openings) fail('a report was shown over an open one');
  if (s.report !== s.moduleReport) fail('the report\'s dialog and the window disagree whether it is open');
  if (s.ghosts > 0) fail('a dragged copy of an icon stayed behind');
  if (s.editor > 1) fail('two sheet editors');
  if (page.errors.length) throw new Error('errors in the page: ' + page.errors.join(' | '));
  return { ...s, count };
}

// ---- the actions ------------------------------------------------------------

// Numbers typed right and wrong: the time steps mostly ones that tick often.
const numbers = {
  dt: ['0.05', '0.05', '0.5', '0.01', '0.1', '1', '0.2', '2.5E-2', '1e-3', '.5', '-0.05', '0', '100', '9e15'],
  any: ['0.05', '1', '0.5', '0.01', '1e-3', '2.5E-2', '-0.05', '0', '3', '100', '-20', '9000000000000000', '9e15',
        '-9e15', '1e300', '4.9e-4000', '123.456', '+7', '.5', '5.'],
  bad: ['a', '', 'abc', '1..2', '1e99999', '--1', '1,5', ' ', '0x10', 'NaN', 'inf', '１．５', 'k0?', '1e', '-'],
};
const keys = ['Tab', 'Enter', 'Space', 'Escape', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'F2', 'Home', 'End'];
// Places a hand goes to: the window's controls and the page around it.
const spots = ['#Image1', '#Image2', '#Image3', '#BitBtn1', '#Edit1', '#Edit2', '#drawLocus', '#ArrowREqualZero',
               '#StringGrid1', '#Form1', '#titlebar', 'viewport', '#reportOk', '#report'];

const fieldOrAnywhere = (r) => r.chance(0.8) ? ['#Image3', r.frac(-0.02, 1.02), r.frac(-0.02, 1.02)]
                                               : [r.pick(spots), r.frac(), r.frac()];
const cellOf = (r, s) => `#cell-${r.int(1, 8)}-${r.int(1, s.rows)}`;
const someNumber = (r, pool = 'any') => r.chance(0.7) ? r.pick(numbers[pool]) : r.pick(numbers.bad);

// Chooses the next action from the page's state. Every choice is written into
// the action, so that perform() needs no generator.
export function choose(r, s) {
  if (s.report && r.chance(0.6)) {
    return { do: 'closeReport', how: r.pick(['ok', 'Enter', 'Escape', 'Space', 'copy then Enter']) };
  }
  // A pupil stops a run to change what it runs with, and starts it again.
  if (r.chance(s.running ? 0.1 : 0.05)) {
    return { do: 'click', at: ['#BitBtn1', r.frac(0.2, 0.8), r.frac(0.2, 0.8)], button: 'left', double: false };
  }
  const kind = r.weighted([
    ['drag', 24], ['click', 10], ['tap', 4], ['field', 8], ['sheet', 9], ['sheetKeys', 3], ['menu', 6],
    ['check', 5], ['button', 8], ['border', 4], ['keys', 5], ['swipe', 4], ['idle', 6], ['reload', 1],
  ]);
  switch (kind) {
    case 'drag':
      return { do: 'drag', by: r.chance(0.6) ? 'mouse' : 'finger', icon: r.pick(['#Image1', '#Image2']),
               to: fieldOrAnywhere(r), steps: r.int(1, 12), pace: r.chance(0.3) ? r.int(10, 60) : 0 };
    case 'click':
      return { do: 'click', at: [r.pick(spots), r.frac(), r.frac()], button: r.chance(0.85) ? 'left' : 'right',
               double: r.chance(0.1) };
    case 'tap':
      return { do: 'tap', at: [r.pick(spots), r.frac(), r.frac()], holdMs: r.chance(0.2) ? 700 : 0 };
    case 'field':
    {
      const field = r.pick(['#Edit1', '#Edit2']);
      return { do: 'field', field, text: someNumber(r, field === '#Edit2' ? 'dt' : 'any'), enter: r.chance(0.3) };
    }
    case 'sheet':
      return { do: 'sheet', cell: cellOf(r, s), open: r.pick(['type', 'double', 'F2']), text: someNumber(r),
               end: r.pick(['Enter', 'Tab', 'Escape', 'ArrowDown', 'ArrowUp', 'click away']) };
    case 'sheetKeys':
      return { do: 'sheetKeys', cell: cellOf(r, s), keys: Array.from({ length: r.int(1, 5) }, () => r.pick(keys)),
               shift: r.chance(0.3) };
    case 'menu':
      return { do: 'menu', by: r.chance(0.8) ? 'mouse' : 'finger', at: [r.pick(['#Image3', '#Form1', '#StringGrid1', '#BitBtn1']), r.frac(), r.frac()],
               choose: r.pick(['#menu-Start', '#menu-Stop', '#menu-Clear', 's', 'e', 'c', 'Escape', 'ArrowDown Enter', 'outside']) };
    case 'check':
      return { do: 'click', at: [r.pick(['#drawLocus', '#ArrowREqualZero']), 0.5, 0.5], button: 'left', double: false };
    case 'button':
      return { do: 'click', at: ['#BitBtn1', r.frac(0.2, 0.8), r.frac(0.2, 0.8)], button: 'left', double: false };
    case 'border':
      return { do: 'border', col: r.int(0, 8), dx: r.int(-60, 90), double: r.chance(0.25) };
    case 'keys':
      return { do: 'keys', keys: Array.from({ length: r.int(1, 4) }, () => r.pick(keys)), shift: r.chance(0.2) };
    case 'swipe':
      return { do: 'swipe', at: [r.pick(spots), r.frac(), r.frac()], dx: (r.chance(0.7) ? 1 : -1) * r.int(150, 500), dy: r.int(-20, 20) };
    case 'idle':
      return { do: 'idle', ms: r.int(100, 1500) };
    default:
      return { do: 'reload' };
  }
}

async function pressKeys(page, list, shift) {
  for (const k of list) await page.press(shift ? `Shift+${k}` : k);
}

// Does an action; false when its place is not on the page just now.
export async function perform(page, a) {
  const at = a.at ? await point(page, ...a.at) : null;
  if (a.at && !at) return false;
  switch (a.do) {
    case 'closeReport': {
      const ok = await point(page, '#reportOk', 0.5, 0.5);
      if (a.how === 'ok') { if (!ok) return false; await clickAt(page, ok); }
      else if (a.how === 'copy then Enter') { await page.press('Control+c'); await page.press('Enter'); }
      else await page.press(a.how);
      return true;
    }
    case 'drag': {
      const from = await point(page, a.icon, 0.5, 0.5);
      const to = await point(page, ...a.to);
      if (!from || !to) return false;
      const finger = a.by === 'finger';
      if (finger) await page.touchStart(from.x, from.y);
      else { await page.mouseMove(from.x, from.y); await page.mouseDown(); }
      for (let k = 1; k <= a.steps; ++k) {
        const x = from.x + (to.x - from.x) * k / a.steps, y = from.y + (to.y - from.y) * k / a.steps;
        if (finger) await page.touchMove(x, y); else await page.mouseMove(x, y);
        if (a.pace) await sleep(a.pace);
      }
      if (finger) await page.touchEnd(); else await page.mouseUp();
      return true;
    }
    case 'click':
      if (a.double) await page.dblclick(at.x, at.y);
      else await clickAt(page, at, a.button);
      return true;
    case 'tap':
      await page.touchStart(at.x, at.y);
      if (a.holdMs) await sleep(a.holdMs);
      await page.touchEnd();
      return true;
    case 'field':
      await clickAt(page, await point(page, a.field, 0.5, 0.5));
      await page.press('Control+a');
      await page.type(a.text);
      if (a.enter) await page.press('Enter');
      return true;
    case 'sheet': {
      const cell = await point(page, a.cell, 0.5, 0.5);
      if (!cell) return false;
      if (a.open === 'double') await page.dblclick(cell.x, cell.y);
      else await clickAt(page, cell);
      if (a.open === 'F2') await page.press('F2');
      if (a.open !== 'type') await page.press('Control+a');
      await page.type(a.text);
      if (a.end === 'click away') await clickAt(page, await point(page, '#Form1', 0.9, 0.95));
      else await page.press(a.end);
      return true;
    }
    case 'sheetKeys': {
      const cell = await point(page, a.cell, 0.5, 0.5);
      if (!cell) return false;
      await clickAt(page, cell);
      await pressKeys(page, a.keys, a.shift);
      return true;
    }
    case 'menu': {
      if (a.by === 'finger') { await page.touchStart(at.x, at.y); await sleep(700); await page.touchEnd(); }
      else await clickAt(page, at, 'right');
      if (a.choose.startsWith('#')) {
        const item = await point(page, a.choose, 0.5, 0.5);
        if (item) await clickAt(page, item);
      } else if (a.choose === 'outside') {
        await clickAt(page, await point(page, 'viewport', 0.98, 0.98));
      } else {
        await pressKeys(page, a.choose.split(' '), false);
      }
      return true;
    }
    case 'border': {
      const edge = await point(page, `#cell-${a.col}-0`, 1, 0.5);
      if (!edge) return false;
      if (a.double) { await page.dblclick(edge.x, edge.y); return true; }
      await page.mouseMove(edge.x, edge.y);
      await page.mouseDown();
      await page.mouseMove(edge.x + a.dx / 2, edge.y);
      await page.mouseMove(edge.x + a.dx, edge.y);
      await page.mouseUp();
      return true;
    }
    case 'keys':
      await pressKeys(page, a.keys, a.shift);
      return true;
    case 'swipe':
      await page.touchStart(at.x, at.y);
      for (let k = 1; k <= 10; ++k) { await page.touchMove(at.x + a.dx * k / 10, at.y + a.dy * k / 10); await sleep(16); }
      await page.touchEnd();
      return true;
    case 'idle':
      await sleep(a.ms);
      return true;
    case 'reload':
      await page.reload();
      await watchReports(page);
      return true;
    default:
      throw new Error(`no such action: ${a.do}`);
  }
}

const Viewports = [[1024, 768], [800, 600], [1366, 768], [412, 915]];

// Runs `actions` random actions from `seed` (or the actions of `replay`, a
// log's lines) on a fresh page of `engine` (one of engines.mjs's, started); log(line) receives the log. Gives the first
// fault found (null if none), the action it followed, and how often each kind ran.
export async function monkey({ engine, url, seed = 1, actions = 100, replay = null, log = console.log, verbose = false }) {
  const r = random(seed);
  let header = { seed, engine: engine.name };
  let plan = null;
  if (replay) {
    const parsed = parseLog(replay);
    header = { ...parsed.header, engine: engine.name };
    plan = parsed.actions;
  } else {
    const [width, height] = r.pick(Viewports);
    header = { ...header, width, height };
  }
  log('seed ' + JSON.stringify(header));
  const viewport = header.width ? { width: header.width, height: header.height } : undefined;
  const page = await engine.newPage({ viewport, touch: true });
  const counts = {};
  // What the run came through: the most particles, reports shown, checks made while running.
  const seen = { particles: 0, reports: 0, running: 0 };
  let done = 0;
  try {
    await page.blank();
    await page.goto(url);
    await watchReports(page);
    let state = await checkPage(page, url);
    const see = (before) => {
      seen.particles = Math.max(seen.particles, state.count);
      seen.reports += state.reports >= before ? state.reports - before : state.reports;  // a reload starts at 0
      if (state.running) ++seen.running;
    };
    const total = plan ? plan.length : actions;
    for (; done < total; ++done) {
      const action = plan ? plan[done] : choose(r, state);
      log(`#${done} ${JSON.stringify(action)}`);
      let performed;
      const was = state;
      const before = state.reports;
      try {
        performed = await inTime(perform(page, action), ActionMs + (action.ms || 0), 'the action');
        state = await checkPage(page, url);
        // OK, Enter and Escape close the report wherever its focus is (a new one may follow).
        if (action.do === 'closeReport' && action.how !== 'Space' && was.report && state.report && state.openings === was.openings) {
          throw new Error(`the report stayed open after ${action.how}`);
        }
      } catch (e) {
        const left = pageAddress(page.url()) !== url ? ` (the page is now ${page.url()})` : '';
        return { fault: String(e && e.message || e) + left, at: done, counts, seen, done };
      }
      see(before);
      if (verbose) {
        const more = await page.evaluate(() => ({ k0: document.getElementById('Edit1').value, dt: document.getElementById('Edit2').value,
                                                  focus: document.activeElement && (document.activeElement.id || document.activeElement.tagName) }));
        log(`   = ${state.count} particles${state.running ? ', running' : ''}${state.report ? ', report' : ''}${state.menu ? ', menu' : ''}, ${JSON.stringify(more)}`);
      }
      const name = action.do === 'closeReport' ? 'report' : action.do;
      if (performed) counts[name] = (counts[name] || 0) + 1;
    }
    return { fault: null, at: -1, counts, seen, done };
  } finally {
    await page.close();
  }
}

// A log as monkey() writes it: a "seed {…}" line, then "#N {action}" lines.
export function parseLog(text) {
  let header = {};
  const actions = [];
  for (const line of text.split('\n')) {
    const seed = /^seed (\{.*\})\s*$/.exec(line);
    if (seed) header = JSON.parse(seed[1]);
    const action = /^#\d+ (\{.*\})\s*$/.exec(line);
    if (action) actions.push(JSON.parse(action[1]));
  }
  return { header, actions };
}
