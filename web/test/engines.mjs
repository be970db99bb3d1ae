// The three browser engines a classroom has, each behind the same small
// interface, so that one scenario (scenario.mjs) drives them all:
//   chromium  Debian's Chromium through Playwright (the DevTools protocol)
//   firefox   Debian's Firefox ESR through puppeteer-core (WebDriver BiDi)
//   webkit    Debian's WebKitGTK MiniBrowser through WebKitWebDriver (classic
//             WebDriver, spoken here over fetch), on an X server of its own
//
// An engine: { name, open(url, { touch }) -> page, close() }.
// A page:    evaluate(fn, ...args), mouseDrag(points, button), press(key),
//            type(text), touchDrag(points), reload(),
//            seen() -> { errors, violations }, screenshot() -> PNG, close().
// A drag presses at its first point, moves through the others and lets go
// at the last (a click is a drag of one point). Points are whole CSS pixels
// of the viewport; keys are named as Playwright names them ('Tab',
// 'Shift+Tab', 'Enter', 'Escape', 'a').
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { browser as chromiumBrowser } from './support.mjs';

export const viewport = { width: 1024, height: 768 };

// Runs in the page before any of its own scripts: what the page throws and
// what its content security policy blocks, kept for the test to read.
export function watchPage() {
  if (window.torvikSeen) return;
  const seen = { errors: [], violations: [] };
  window.torvikSeen = seen;
  window.addEventListener('error', (e) => seen.errors.push(String(e.message || e)));
  window.addEventListener('unhandledrejection', (e) => seen.errors.push('unhandled rejection: ' + String(e.reason)));
  window.addEventListener('securitypolicyviolation', (e) =>
    seen.violations.push(`${e.effectiveDirective || e.violatedDirective} blocked ${e.blockedURI || '(inline)'} ` +
                         `at ${e.sourceFile}:${e.lineNumber}`));
}

const readSeen = () => window.torvikSeen;

// A function and its arguments as one expression, which the automation
// evaluates itself (a page's own eval would be refused by its policy).
const call = (fn, args) => `(${fn})(...${JSON.stringify(args)})`;

// A mouse drag through Playwright's or puppeteer's mouse.
async function dragThrough(mouse, points, button = 'left') {
  await mouse.move(points[0].x, points[0].y);
  await mouse.down({ button });
  for (const p of points.slice(1)) await mouse.move(p.x, p.y);
  await mouse.up({ button });
}

// ---- Chromium -------------------------------------------------------------

export async function chromium() {
  const b = await chromiumBrowser();
  return {
    name: 'chromium',
    async open(url, options = {}) {
      const context = await b.browser.newContext({ viewport, hasTouch: !!options.touch });
      await context.addInitScript(watchPage);
      const page = await context.newPage();
      await page.goto(url);
      return {
        evaluate: (fn, ...args) => page.evaluate(call(fn, args)),
        mouseDrag: (points, button) => dragThrough(page.mouse, points, button),
        press: (key) => page.keyboard.press(key),
        type: (text) => page.keyboard.type(text),
        async touchDrag(points) {
          const cdp = await context.newCDPSession(page);
          const touch = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [p] : [] });
          await touch('touchStart', points[0]);
          for (const p of points.slice(1)) await touch('touchMove', p);
          await touch('touchEnd');
          await cdp.detach();
        },
        reload: () => page.reload(),
        seen: () => page.evaluate(readSeen),
        screenshot: () => page.screenshot(),
        close: () => context.close(),
      };
    },
    close: () => b.close(),
  };
}

// ---- Firefox --------------------------------------------------------------

// puppeteer's keyboard takes one key at a time: 'Shift+Tab' is Shift held over Tab.
async function pressWithModifiers(keyboard, key) {
  const parts = key.split('+');
  const main = parts.pop() || '+';
  for (const m of parts) await keyboard.down(m);
  await keyboard.press(main);
  for (const m of parts.reverse()) await keyboard.up(m);
}

// Debian's Firefox ESR, headless, over WebDriver BiDi (no geckodriver needed);
// `timeouts` are puppeteer's launch options protocolTimeout and timeout.
export async function launchFirefox(timeouts) {
  const { default: puppeteer } = await import('puppeteer-core');
  return puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    ...timeouts,
    // No updates, studies or telemetry reaching for the network by themselves.
    extraPrefsFirefox: { 'app.update.enabled': false, 'app.normandy.enabled': false,
                         'datareporting.policy.dataSubmissionEnabled': false, 'browser.shell.checkDefaultBrowser': false },
  });
}

export async function firefox() {
  const b = await launchFirefox({ protocolTimeout: 60000 });
  return {
    name: 'firefox',
    async open(url) {
      const context = await b.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport(viewport);
      await page.evaluateOnNewDocument(watchPage);
      await page.goto(url);
      const whole = Math.round;  // the BiDi mouse rounds fractions its own way: give it whole pixels
      return {
        evaluate: (fn, ...args) => page.evaluate(fn, ...args),
        mouseDrag: (points, button) => dragThrough(page.mouse, points.map((p) => ({ x: whole(p.x), y: whole(p.y) })), button),
        press: (key) => pressWithModifiers(page.keyboard, key),
        type: (text) => page.keyboard.type(text),
        // One finger's whole drag as one action sequence. puppeteer's own
        // touchscreen gives the finger an altitude angle that this Firefox
        // refuses (NS_ERROR_ILLEGAL_VALUE), so the sequence is sent as is.
        touchDrag: (points) => page.mainFrame().browsingContext.performActions([{
          type: 'pointer', id: 'finger', parameters: { pointerType: 'touch' },
          actions: [{ type: 'pointerMove', x: whole(points[0].x), y: whole(points[0].y) },
                    { type: 'pointerDown', button: 0, width: 1, height: 1, pressure: 0.5 },
                    ...points.slice(1).map((p) => ({ type: 'pointerMove', x: whole(p.x), y: whole(p.y), width: 1, height: 1, pressure: 0.5 })),
                    { type: 'pointerUp', button: 0 }],
        }]),
        reload: () => page.reload(),
        seen: () => page.evaluate(readSeen),
        screenshot: async () => Buffer.from(await page.screenshot()),
        close: () => context.close(),
      };
    },
    close: () => b.close(),
  };
}

// ---- WebKit ---------------------------------------------------------------

const webkitBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

async function freePort() {
  const server = createServer();
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const { port } = server.address();
  await new Promise((ok) => server.close(ok));
  return port;
}

// An X server of the test's own: MiniBrowser has no headless mode. -displayfd
// picks a free display and writes its number once the server listens.
function startXvfb() {
  const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${viewport.width + 200}x${viewport.height + 200}x24`,
                           '-nolisten', 'tcp', '-noreset'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let errors = '';
  x.stderr.on('data', (d) => { errors += d; });
  return new Promise((ok, fail) => {
    let text = '';
    x.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) ok({ display: ':' + text.trim(), stop: () => x.kill() });
    });
    x.on('exit', (code) => fail(new Error(`Xvfb ended (${code}): ${errors}`)));
  });
}

// WebDriver's key codes for the keys the scenario names.
const webdriverKeys = {
  Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A', Escape: '\uE00C', Space: ' ',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Backspace: '\uE003', F2: '\uE032',
};
const keyValue = (k) => webdriverKeys[k] || k;

export async function webkit() {
  const x = await startXvfb();
  const port = await freePort();
  const home = mkdtempSync(join(tmpdir(), 'torvik-webkit-'));
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
    stdio: ['ignore', 'ignore', 'inherit'],
    // A real locale: under no LANG the page's language is "C", which Intl refuses.
    env: { ...process.env, DISPLAY: x.display, LANG: 'C.UTF-8', HOME: home, XDG_CACHE_HOME: join(home, 'cache'),
           XDG_DATA_HOME: join(home, 'data'), XDG_CONFIG_HOME: join(home, 'config') },
  });
  const base = `http://127.0.0.1:${port}`;
  const ended = new Promise((ok) => driver.on('exit', ok));
  const stopAll = async () => {
    driver.kill();
    await ended;
    x.stop();
    try {
      rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    } catch {
      // the browser's last cache writes: the temporary folder goes with the next clean-up of /tmp
    }
  };

  async function request(method, path, body, timeout = 60000) {
    const res = await fetch(base + path, {
      method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeout),
    });
    const reply = await res.json();
    if (!res.ok) throw new Error(`WebDriver ${method} ${path}: ${reply.value && reply.value.message || res.status}`);
    return reply.value;
  }

  try {
    for (let k = 0; ; ++k) {
      try {
        if ((await request('GET', '/status', undefined, 2000)).ready) break;
      } catch (e) {
        if (k > 100) throw e;
      }
      await sleep(100);
    }
  } catch (e) {
    await stopAll();
    throw e;
  }

  let session = null, rightClicked = false;
  async function newSession() {
    // Without a display the request would hang: a time limit says so instead.
    const session = await request('POST', '/session', {
      capabilities: { alwaysMatch: { browserName: 'MiniBrowser',
                                     'webkitgtk:browserOptions': { binary: webkitBrowser, args: ['--automation'] } } },
    }, 60000);
    return session.sessionId;
  }

  return {
    name: 'webkit',
    // One browser for all the pages, each opened over the last: a new
    // MiniBrowser takes seconds to start.
    // After a right click, though, this driver hands the page every later
    // release as a pointermove, as if a button were still held down: a page
    // after one gets a browser of its own.
    async open(url) {
      if (session && rightClicked) {
        await request('DELETE', `/session/${session}`).catch(() => {});
        session = null;
      }
      rightClicked = false;
      if (!session) {
        session = await newSession();
        await request('POST', `/session/${session}/window/rect`, { x: 0, y: 0, width: viewport.width, height: viewport.height });
      }
      const s = (path, body, method = 'POST') => request(method, `/session/${session}${path}`, body);
      await s('/url', { url });
      // Classic WebDriver has no script before the page's own: the watch starts
      // once the page has loaded (what its policy blocked while loading, the
      // served page's header reports, see support.mjs).
      const evaluate = async (fn, ...args) => {
        const reply = await s('/execute/async', {
          script: `const done = arguments[arguments.length - 1];
                   Promise.resolve().then(() => (${fn})(...arguments[0]))
                     .then((value) => done({ value: value === undefined ? null : value }), (e) => done({ error: String(e && e.stack || e) }));`,
          args: [args],
        });
        if (reply.error) throw new Error(reply.error);
        return reply.value;
      };
      await evaluate(watchPage);
      const pointer = (actions) => s('/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] });
      const buttons = { left: 0, middle: 1, right: 2 };
      const keys = (values) => s('/actions', { actions: [{ type: 'key', id: 'keyboard', actions: values }] });
      return {
        evaluate,
        // All in one request: each request to the driver takes a while.
        mouseDrag: (points, button = 'left') => (rightClicked ||= button === 'right', pointer([
          { type: 'pointerMove', x: Math.round(points[0].x), y: Math.round(points[0].y), origin: 'viewport', duration: 0 },
          { type: 'pointerDown', button: buttons[button] },
          ...points.slice(1).map((p) => ({ type: 'pointerMove', x: Math.round(p.x), y: Math.round(p.y), origin: 'viewport', duration: 0 })),
          { type: 'pointerUp', button: buttons[button] }])),
        press(key) {
          const parts = key.split('+');
          const main = parts.pop() || '+';
          const held = parts.map(keyValue);
          return keys([...held.map((value) => ({ type: 'keyDown', value })), { type: 'keyDown', value: keyValue(main) },
                       { type: 'keyUp', value: keyValue(main) }, ...held.reverse().map((value) => ({ type: 'keyUp', value }))]);
        },
        type: (text) => keys([...text].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }])),
        touchDrag() { throw new Error('WebKitGTK takes no touch actions'); },
        async reload() {
          await s('/refresh', {});
          await evaluate(watchPage);
        },
        seen: () => evaluate(readSeen),
        screenshot: async () => Buffer.from(await s('/screenshot', undefined, 'GET'), 'base64'),
        close: async () => {},
      };
    },
    async close() {
      if (session) await request('DELETE', `/session/${session}`).catch(() => {});
      await stopAll();
    },
  };
}

export const engines = { chromium, firefox, webkit };
