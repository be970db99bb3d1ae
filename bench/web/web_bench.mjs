// The browser page's measurements, each a ratio against a baseline measured
// in the same run (no figure here is a pass or a fail):
//   step      one 8-particle step in WebAssembly (node) / the same step native
//   ticks     ticks achieved at a 1 ms interval / nominal, in Chromium, Firefox
//             and WebKit (the last only reported)
//   transfer  the page's files, gzip-compressed (kB), against the 300 kB goal
//   startup   navigation to a usable window / navigation to the load of a
//             static page with the same window and images, and the first
//             paint with text (the window's frame) / the static page's
//   energy    the main thread's busy time per tick while the simulation runs
//             (dt = 0.05 and 0.01) / a reference page's that only draws eight
//             icons and sets a 9×9 table's texts at the same interval
//             (bench/web/reference), in Chromium (DevTools' TaskDuration); and
//             the busy time while stopped, per second
//   slowline  on a 50 kB/s line with 300 ms latency (the DevTools protocol's
//             network emulation, the site served with gzip): when the first
//             paint shows the frame with the loading text, against the 1 s goal
//   longtasks the longest main-thread task from navigation until the window
//             is ready, at a 4× CPU slowdown (DevTools protocol), against 50 ms;
//             on a busy machine a task also waits for the processor, so that
//             figure holds only on a quiet one. Also the tasks' processor time
//             from a trace without slowdown, times 4, which a busy machine
//             changes far less, and the blocking time Lighthouse would count
//             from those processor times (each task after the first paint
//             beyond 50 ms, times 4)
//   lighthouse Lighthouse's scores and figures, mobile and desktop profiles,
//             the site served with gzip (median of 3 runs each; tests/page/lighthouse.mjs)
//
//   node bench/web/web_bench.mjs [step|ticks|transfer|startup|energy|slowline|longtasks|lighthouse]...
// TORVIK_SITE measures another build's site (the figures before a change).
// Needs build/wasm (scripts/web.sh --build) and build/default's number_table.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { gzipSync } from 'node:zlib';
import { centre, click, fill, point } from '../../tests/page/driver.mjs';
import { engines } from '../../tests/page/engines.mjs';
import { runLighthouse } from '../../tests/page/lighthouse.mjs';
import { nativeBuild, root, serve, site } from '../../tests/page/support.mjs';

const which = process.argv.slice(2);
const wanted = (name) => which.length === 0 || which.includes(name);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const rows = [];
const report = (name, value, goal) => {
  rows.push([name, value, goal]);
  console.log(`${name.padEnd(58)} ${value.padStart(10)}   goal ${goal}`);
};

if (wanted('step')) {
  const require = createRequire(import.meta.url);
  const modulePath = process.env.TORVIK_NUMBER_MODULE || join(root, 'build/wasm/tests/web/number_table_node.js');
  const wasm = await require(modulePath)();
  const helper = join(nativeBuild, 'tests/web/number_table');
  const steps = 20000;
  const ratios = [];
  wasm.runSteps(2000);  // warm-up: the module's code is compiled as it first runs
  for (let round = 0; round < 7; ++round) {
    const run = spawnSync(helper, ['bench', String(steps)], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`${helper}: ${run.stderr || run.error}`);
    const nativeNs = Number(run.stdout.split(' ')[0]);
    const t0 = performance.now();
    wasm.runSteps(steps);
    const wasmNs = (performance.now() - t0) * 1e6 / steps;
    ratios.push(wasmNs / nativeNs);
  }
  report('step: WebAssembly (node) / native, 8 particles (median of 7)', median(ratios).toFixed(2), '≤ 2');
}

// Eight particles dropped from the icons across the field, by the mouse.
async function dropEight(page) {
  for (let i = 0; i < 8; ++i) {
    const from = await centre(page, i % 2 ? '#Image2' : '#Image1');
    const to = await point(page, '#Image3', 0.05 + 0.11 * i, 0.1 + 0.1 * i);
    await page.mouseDrag([from, { x: from.x + 5, y: from.y - 5 }, to]);
  }
}

if (wanted('ticks')) {
  // In each engine through the same adapter as the tests; WebKit's figure
  // under Xvfb is drawn in software and only reported.
  const server = await serve();
  try {
    for (const [name, start] of Object.entries(engines)) {
      const engine = await start();
      try {
        const page = await engine.open(server.url);
        await dropEight(page);
        // 0.002 s gives the 1 ms interval (0.001 would give 0: the product lies below 1).
        await fill(page, '#Edit2', '0.002');
        const count = () => page.evaluate(() => [performance.now(), Number(document.documentElement.dataset.ticks || 0)]);
        const rates = [];
        for (let round = 0; round < 3; ++round) {
          await click(page, '#BitBtn1');
          const [t0, n0] = await count();
          await new Promise((ok) => setTimeout(ok, 3000));
          const [t1, n1] = await count();
          await click(page, '#BitBtn1');
          rates.push((n1 - n0) / (t1 - t0));
        }
        const reports = await page.evaluate(() => window.torvik.reports);
        if (reports) throw new Error(`the run reported an error in ${name}`);
        await page.close();
        report(`ticks in ${name}: achieved at 1 ms, 8 particles / nominal (median of 3)`, median(rates).toFixed(2),
               name === 'webkit' ? 'none (software drawing under Xvfb)' : '≥ 0.97 (on an otherwise idle machine)');
      } finally {
        await engine.close();
      }
    }
  } finally {
    await server.stop();
  }
}

if (wanted('transfer')) {
  let total = 0;
  for (const name of readdirSync(site)) total += gzipSync(readFileSync(join(site, name)), { level: 9 }).length;
  report('transfer: every file of the page, gzip -9 (kB)', (total / 1024).toFixed(0), '≤ 300');
}

if (wanted('startup')) {
  // The same window without any program: the frame, the field, the two icons
  // and the button's glyph as PNG images, the sheet as a plain table.
  const staticSite = mkdtempSync(join(tmpdir(), 'torvik-static-'));
  const icon = (name) => readFileSync(join(site, name)).toString('base64');
  writeFileSync(join(staticSite, 'index.html'), `<!doctype html><html lang="ja"><head><meta charset="utf-8">
<title>トルヴィク</title><link rel="stylesheet" href="torvik.css"></head><body><main id="stage">
<div class="window" style="width:640px;height:480px"><div class="titlebar">トルヴィク</div>
<div class="client" style="width:640px;height:458px">
<div style="left:96px;top:296px"><img src="data:image/png;base64,${icon('icon-192.png')}" width="16" height="16" alt="陽電子"></div>
<div style="left:128px;top:296px"><img src="data:image/png;base64,${icon('icon-192.png')}" width="16" height="16" alt="電子"></div>
<div style="left:0;top:0;width:631px;height:279px"></div>
<button class="button" style="left:8px;top:280px;width:75px;height:41px">▶</button>
<input class="edit" style="left:32px;top:344px;width:121px;height:20px" value="9000000000000000">
<input class="edit" style="left:32px;top:384px;width:121px;height:20px" value="0.05">
<table class="grid" style="left:160px;top:280px"><tr><th></th><th>位置x</th></tr><tr><td></td><td></td></tr></table>
</div></div></main></body></html>`);
  // The page's style as its build wrote it, inline in its index.html.
  const style = /<style>([^]*?)<\/style>/.exec(readFileSync(join(site, 'index.html'), 'utf8'))[1];
  writeFileSync(join(staticSite, 'torvik.css'), style);
  const ours = await serve();
  const plain = await serve(staticSite);
  const chromium = await engines.chromium();
  try {
    const times = { ours: [], plain: [], oursPaint: [], plainPaint: [] };
    const firstPaint = async (page) => (await page.waitForFunction(() => {
      const paint = performance.getEntriesByName('first-contentful-paint')[0];
      return paint && paint.startTime;
    })).jsonValue();
    for (let round = 0; round < 7; ++round) {
      for (const [kind, server] of [['ours', ours], ['plain', plain]]) {
        // A fresh context each time: nothing cached, no service worker yet.
        const context = await chromium.browser.newContext({ viewport: { width: 1024, height: 768 }, serviceWorkers: 'block' });
        const page = await context.newPage();
        await page.goto(server.url, { waitUntil: 'load' });
        if (kind === 'ours') {
          await page.waitForFunction(() => window.torvik && window.torvik.ready);
          times.ours.push(await page.evaluate(() => window.torvik.readyAt));
        } else {
          times.plain.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
        }
        times[kind + 'Paint'].push(await firstPaint(page));
        await context.close();
      }
    }
    const ratio = (a, b) => `(${median(a).toFixed(0)} ms / ${median(b).toFixed(0)} ms)`;
    report(`startup: usable window / static page ${ratio(times.ours, times.plain)}`,
           (median(times.ours) / median(times.plain)).toFixed(2), '≤ 1.5');
    report(`startup: first paint / static page's ${ratio(times.oursPaint, times.plainPaint)}`,
           (median(times.oursPaint) / median(times.plainPaint)).toFixed(2), '≤ 1.2');
  } finally {
    await chromium.close();
    await ours.stop();
    await plain.stop();
    rmSync(staticSite, { recursive: true, force: true });
  }
}

if (wanted('energy')) {
  // Both pages in the same browser, one after the other, three rounds; a
  // figure is busy seconds (TaskDuration) over ticks made in a window of
  // Seconds, after a second to settle.
  const Seconds = 6;
  const ours = await serve();
  const plain = await serve(join(root, 'bench/web/reference'));
  const chromium = await engines.chromium();
  const busy = async (page) => {
    const { metrics } = await page.cdp.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  // Busy seconds per tick over the window, and per second (ticks: the page's count).
  const measure = async (page, ticks) => {
    const b0 = await busy(page), n0 = await ticks(), t0 = performance.now();
    await sleep(Seconds * 1000);
    const b1 = await busy(page), n1 = await ticks(), t1 = performance.now();
    return { perTick: (b1 - b0) / Math.max(1, n1 - n0), perSecond: (b1 - b0) / ((t1 - t0) / 1000), ticks: n1 - n0 };
  };
  try {
    const results = { 0.05: { ours: [], plain: [] }, 0.01: { ours: [], plain: [] }, stopped: [], plainStopped: [] };
    for (let round = 0; round < 3; ++round) {
      const page = await chromium.open(ours.url);
      await page.cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
      await dropEight(page);
      const scale = await page.evaluate(() => document.getElementById('Image3').getBoundingClientRect().width / 631);
      const ticks = () => page.evaluate(() => window.torvik.module.tickCount());
      for (const dt of ['0.05', '0.01']) {
        await fill(page, '#Edit2', dt);
        await click(page, '#BitBtn1');
        await sleep(1000);
        results[dt].ours.push((await measure(page, ticks)).perTick);
        await click(page, '#BitBtn1');
      }
      await sleep(1000);
      results.stopped.push((await measure(page, async () => 0)).perSecond);
      if (await page.evaluate(() => window.torvik.reports)) throw new Error('the run reported an error');
      await page.close();

      const reference = await chromium.newPage();
      await reference.load(plain.url);
      await reference.cdp.send('Performance.enable', { timeDomain: 'threadTicks' });
      for (const dt of ['0.05', '0.01']) {
        await reference.evaluate((ms, s) => window.reference.start(ms, s), Number(dt) * 1000, scale);
        await sleep(1000);
        results[dt].plain.push((await measure(reference, () => reference.evaluate(() => window.reference.ticks()))).perTick);
        await reference.evaluate(() => window.reference.stop());
      }
      await sleep(1000);
      results.plainStopped.push((await measure(reference, async () => 0)).perSecond);
      await reference.close();
    }
    for (const dt of ['0.05', '0.01']) {
      const a = median(results[dt].ours), b = median(results[dt].plain);
      report(`energy: busy per tick at dt = ${dt}, page / reference (${(a * 1e3).toFixed(3)} ms / ${(b * 1e3).toFixed(3)} ms, median of 3)`,
             (a / b).toFixed(2), '≤ 1.2');
    }
    report(`energy: busy while stopped, ms a second (the reference's: ${(median(results.plainStopped) * 1e3).toFixed(3)}, median of 3)`,
           (median(results.stopped) * 1e3).toFixed(3), '≈ 0');
  } finally {
    await chromium.close();
    await ours.stop();
    await plain.stop();
  }
}

// Polls the page for its window without Playwright's own page scripts, whose
// first run is a long task of its own.
async function whenReady(cdp, timeout = 120000) {
  for (const end = Date.now() + timeout; Date.now() < end;) {
    const { result } = await cdp.send('Runtime.evaluate', { expression: 'document.documentElement.dataset.ready || document.documentElement.dataset.failed || ""' });
    if (result.value === 'true') return;
    if (result.value) throw new Error(`the page failed: ${result.value}`);
    await new Promise((ok) => setTimeout(ok, 250));
  }
  throw new Error('the window did not come');
}

if (wanted('slowline')) {
  const server = await serve(site, { gzip: true });
  const chromium = await engines.chromium();
  try {
    const paints = [];
    for (let round = 0; round < 5; ++round) {
      const context = await chromium.browser.newContext({ viewport: { width: 1350, height: 940 }, serviceWorkers: 'block' });
      const page = await context.newPage();
      // What the first paint with text shows: the loading text, seen where it stands.
      await page.addInitScript(() => {
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) {
            if (entry.name !== 'first-contentful-paint') continue;
            const text = document.getElementById('loadingText');
            const box = text && text.getBoundingClientRect();
            window.firstPaint = { at: entry.startTime, text: !!(box && box.width > 0 && /読み込んでいます/.test(text.textContent)) };
          }
        }).observe({ type: 'paint', buffered: true });
      });
      const cdp = await context.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 300, downloadThroughput: 50 * 1024, uploadThroughput: 50 * 1024 });
      await page.goto(server.url, { waitUntil: 'commit' });
      await whenReady(cdp);
      const { result } = await cdp.send('Runtime.evaluate', { expression: 'window.firstPaint', returnByValue: true });
      if (!result.value || !result.value.text) throw new Error(`the first paint did not show the loading text: ${JSON.stringify(result.value)}`);
      paints.push(result.value.at);
      await context.close();
    }
    report(`slowline: first paint with the loading text, 50 kB/s, 300 ms (ms; median of 5: ${paints.map((p) => p.toFixed(0)).join(', ')})`,
           median(paints).toFixed(0), '≤ 1000');
  } finally {
    await chromium.close();
    await server.stop();
  }
}

if (wanted('longtasks')) {
  const server = await serve(site, { gzip: true });
  const chromium = await engines.chromium();
  try {
    const longest = [], over = [];
    for (let round = 0; round < 5; ++round) {
      const context = await chromium.browser.newContext({ viewport: { width: 1350, height: 940 }, serviceWorkers: 'block' });
      const page = await context.newPage();
      await page.addInitScript(() => {
        window.longTasks = [];
        new PerformanceObserver((list) => {
          for (const entry of list.getEntries()) window.longTasks.push([Math.round(entry.startTime), Math.round(entry.duration)]);
        }).observe({ type: 'longtask', buffered: true });
      });
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
      await page.goto(server.url, { waitUntil: 'commit' });
      await whenReady(cdp);
      const { result } = await cdp.send('Runtime.evaluate', {
        expression: '[window.longTasks, window.torvik.readyAt, performance.getEntriesByName("first-contentful-paint")[0].startTime]', returnByValue: true });
      const [tasks, readyAt, paintAt] = result.value;
      const during = tasks.filter(([at]) => at <= readyAt);
      longest.push(Math.max(0, ...during.map(([, d]) => d)));
      over.push(during.length);
      console.log(`  round ${round + 1}: first paint ${paintAt.toFixed(0)} ms, ready ${readyAt.toFixed(0)} ms, tasks over 50 ms [at, ms]: ${JSON.stringify(during)}`);
      await context.close();
    }
    report('longtasks: longest task until the window is ready, 4× CPU slowdown (ms, median of 5)', String(median(longest)), '≤ 50');
    report('longtasks: tasks over 50 ms until the window is ready (median of 5)', String(median(over)), '0');
    // The processor time of each main-thread task of the page's renderer
    // (trace events' thread time), from the navigation until the window is
    // ready; the task that makes the page's script context is the browser's.
    const cpuLongest = [], cpuOwn = [], cpuBlocking = [];
    for (let round = 0; round < 5; ++round) {
      const context = await chromium.browser.newContext({ viewport: { width: 1350, height: 940 }, serviceWorkers: 'block' });
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await page.goto('about:blank');
      await chromium.browser.startTracing(page, { categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline'] });
      await page.goto(server.url, { waitUntil: 'commit' });
      await whenReady(cdp);
      const events = JSON.parse((await chromium.browser.stopTracing()).toString()).traceEvents;
      const threads = events.filter((e) => e.name === 'thread_name' && e.args.name === 'CrRendererMain');
      const tasks = [];
      const isTask = (e) => e.name === 'ThreadControllerImpl::RunTask' || e.name === 'RunTask';
      let blocking = 0;
      for (const main of threads) {
        const mine = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X');
        const navigation = mine.find((e) => e.name === 'CommitLoad' || e.name === 'ParseHTML');
        if (!navigation) continue;
        // Lighthouse's blocking time as the processor time would give it:
        // what each task after the first paint takes beyond 50 ms, times 4.
        const paint = events.find((e) => e.name === 'firstContentfulPaint' && e.pid === main.pid);
        if (paint) {
          for (const task of mine.filter((e) => isTask(e) && e.tdur && e.ts >= paint.ts)) {
            blocking += Math.max(0, 4 * task.tdur / 1000 - 50);
          }
        }
        for (const task of mine.filter(isTask)) {
          if (task.ts + task.dur < navigation.ts - 50000 || !task.tdur) continue;
          const inside = mine.filter((e) => e.ts >= task.ts && e.ts + e.dur <= task.ts + task.dur && e !== task);
          const browsers = inside.some((e) => e.name === 'LocalWindowProxy::Initialize' || e.name === 'CommitLoad');
          const what = inside.filter((e) => e.dur > task.dur / 3).map((e) => {
            const d = e.args && e.args.data || {};
            return e.name + (d.url ? ' ' + d.url.split('/').pop() : '');
          }).slice(0, 3).join(' > ');
          tasks.push({ ms: task.tdur / 1000, ts: task.ts, browsers, what });
        }
      }
      const mineTasks = tasks.filter((t) => !t.browsers);
      cpuBlocking.push(blocking);
      cpuLongest.push(4 * Math.max(...tasks.map((t) => t.ms)));
      cpuOwn.push(4 * Math.max(...mineTasks.map((t) => t.ms)));
      const top = [...tasks].sort((a, b) => b.ms - a.ms).slice(0, 4)
        .map((t) => `${(4 * t.ms).toFixed(0)} ms ${t.browsers ? "(the browser's) " : ''}${t.what}`);
      console.log(`  round ${round + 1}, processor time × 4, longest: ${top.join('; ')}`);
      await context.close();
    }
    report('longtasks: longest task of the page, processor time × 4 (ms, median of 5)', median(cpuOwn).toFixed(0), '≤ 50');
    report('longtasks: longest task with the browser\'s own, processor time × 4 (ms, median of 5)', median(cpuLongest).toFixed(0), '≤ 50');
    report('longtasks: blocking time after the first paint, processor time × 4 (ms, median of 5)', median(cpuBlocking).toFixed(0), '≤ 60');
  } finally {
    await chromium.close();
    await server.stop();
  }
}

if (wanted('lighthouse')) {
  const server = await serve(site, { gzip: true });
  const runs = 3;
  try {
    for (const profile of ['mobile', 'desktop']) {
      const results = [];
      for (let run = 0; run < runs; ++run) results.push(await runLighthouse(server.url, profile));
      const m = (key) => median(results.map((r) => r[key]));
      const all = (key) => results.map((r) => r[key]).join(', ');
      report(`lighthouse ${profile}: performance (median of ${runs}: ${all('performance')})`, String(m('performance')), '100');
      report(`lighthouse ${profile}: accessibility`, String(m('accessibility')), '100');
      report(`lighthouse ${profile}: best practices`, String(m('bestPractices')), '100');
      report(`lighthouse ${profile}: first contentful paint (ms)`, m('fcp').toFixed(0), profile === 'mobile' ? '≤ 1000' : '');
      report(`lighthouse ${profile}: largest contentful paint (ms)`, m('lcp').toFixed(0), profile === 'mobile' ? '≤ 1500' : '');
      report(`lighthouse ${profile}: total blocking time (ms)`, m('tbt').toFixed(0), profile === 'mobile' ? '≤ 60' : '');
      report(`lighthouse ${profile}: cumulative layout shift`, m('cls').toFixed(3), '0');
      const failed = [...new Set(results.flatMap((r) => r.failed))];
      if (failed.length) console.log(`  audits failed in some run: ${failed.join(', ')}`);
    }
  } finally {
    await server.stop();
  }
}
