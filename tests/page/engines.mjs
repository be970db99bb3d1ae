// The three browser engines a classroom has, each behind the same small
// interface, so that the page's tests, the scenario run in every engine
// (scenario.mjs), the random use (monkey-run.mjs) and the measurements
// (bench/web) drive them all with the same calls:
//   chromium  Debian's Chromium through Playwright (the DevTools protocol)
//   firefox   Debian's Firefox ESR through puppeteer-core (WebDriver BiDi)
//   webkit    Debian's WebKitGTK MiniBrowser through WebKitWebDriver (classic
//             WebDriver, spoken here over fetch), on an X server of its own
//
// An engine: { name, newPage(options) -> a blank page, open(url, options) ->
//   the page started there, close() }. options: viewport ({ width, height },
//   1024×768 unless given), touch (Chromium: a touch screen; Firefox takes
//   fingers anyway, WebKitGTK never) and, in Chromium alone, any other option
//   of Playwright's browser contexts (locale, deviceScaleFactor, isMobile, …).
//   Chromium's engine also hands out its Playwright browser (`browser`), for
//   the tests and measurements that make their contexts by hand.
// A page:
//   goto(url), reload()   load the page and wait until the window is usable;
//                         throw if it could not start
//   blank()               an empty page, so that going back would leave torvik's
//   url(), evaluate(fn, ...args)
//   mouseMove(x, y), mouseDown(button), mouseUp(button), dblclick(x, y),
//   mouseDrag(points, button)   a press at the first point, moves through the
//                               others, the release at the last (a click is a
//                               drag of one point)
//   touchStart(x, y), touchMove(x, y), touchEnd(), touchDrag(points)
//   press(key), type(text) keys named as Playwright names them ('Tab',
//                         'Shift+Tab', 'Control+a', 'Enter', 'Space', 'a')
//   errors                what the engine reported the page threw, from its
//                         first load on (Chromium and Firefox; WebKit's driver
//                         tells nothing)
//   seen()                { errors, violations }: what the page threw and what
//                         its content security policy refused, watched in the
//                         page itself since its last load
//   screenshot() -> PNG, close()
//   native                the engine's own page (Playwright's, puppeteer's), for
//                         what one engine alone is tested on; in Chromium also
//                         context (the page's own) and cdp (a DevTools session)
// Points are CSS pixels of the viewport, rounded to whole ones (Firefox's
// BiDi mouse rounds fractions its own way, WebDriver takes none) and held
// within the viewport (Firefox refuses others).
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { chromium as playwrightChromium } from 'playwright-core';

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
const startedOrFailed = () => document.documentElement.dataset.ready === 'true' || document.documentElement.dataset.failed;

// What every engine's page does the same way, over the few calls each engine
// makes its own way (load, refresh, the mouse, the keys, a finger).
class Page {
  constructor(size) {
    this.viewport = size;
    this.errors = [];
  }

  // A point in whole pixels within the viewport, where a hand can be.
  at(x, y) {
    return { x: Math.max(0, Math.min(this.viewport.width - 1, Math.round(x))),
             y: Math.max(0, Math.min(this.viewport.height - 1, Math.round(y))) };
  }

  async goto(url) { await this.load(url); await this.started(); }
  async reload() { await this.refresh(); await this.started(); }
  blank() { return this.load('about:blank'); }

  // Until the window is usable or has said why it cannot be (a minute at the
  // most: a busy machine compiles the module slowly).
  async started() {
    for (const end = Date.now() + 60000; !await this.evaluate(startedOrFailed);) {
      if (Date.now() > end) throw new Error('the page did not start within 60 s');
      await sleep(30);
    }
    const failed = await this.evaluate(() => document.documentElement.dataset.failed || '');
    if (failed) throw new Error('the page did not start: ' + failed);
  }

  seen() { return this.evaluate(readSeen); }

  async mouseDrag(points, button = 'left') {
    await this.mouseMove(points[0].x, points[0].y);
    await this.mouseDown(button);
    for (const p of points.slice(1)) await this.mouseMove(p.x, p.y);
    await this.mouseUp(button);
  }

  async touchDrag(points) {
    await this.touchStart(points[0].x, points[0].y);
    for (const p of points.slice(1)) await this.touchMove(p.x, p.y);
    await this.touchEnd();
  }
}

const refuseOthers = (engine, more) => {
  const names = Object.keys(more);
  if (names.length) throw new Error(`${engine}: no such page option here: ${names.join(', ')}`);
};

// An engine whose open(url) is newPage() and goto(url).
const withOpen = (engine) => ({
  ...engine,
  async open(url, options) {
    const page = await engine.newPage(options);
    await page.goto(url);
    return page;
  },
});

// ---- Chromium -------------------------------------------------------------

// A function and its arguments as one expression, which the automation
// evaluates itself (a page's own eval would be refused by its policy).
const call = (fn, args) => `(${fn})(...${JSON.stringify(args)})`;

class ChromiumPage extends Page {
  constructor(context, native, size) {
    super(size);
    this.context = context;
    this.native = native;
    native.on('pageerror', (e) => this.errors.push(String(e && e.message ? e.message : e)));
  }

  async load(url) { await this.native.goto(url); }
  async refresh() { await this.native.reload(); }
  url() { return this.native.url(); }
  evaluate(fn, ...args) { return this.native.evaluate(call(fn, args)); }
  mouseMove(x, y) { const p = this.at(x, y); return this.native.mouse.move(p.x, p.y); }
  mouseDown(button = 'left') { return this.native.mouse.down({ button }); }
  mouseUp(button = 'left') { return this.native.mouse.up({ button }); }
  dblclick(x, y) { const p = this.at(x, y); return this.native.mouse.dblclick(p.x, p.y); }
  touch(type, points) { return this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points }); }
  touchStart(x, y) { return this.touch('touchStart', [this.at(x, y)]); }
  touchMove(x, y) { return this.touch('touchMove', [this.at(x, y)]); }
  touchEnd() { return this.touch('touchEnd', []); }
  press(key) { return this.native.keyboard.press(key); }
  type(text) { return this.native.keyboard.type(text); }
  screenshot() { return this.native.screenshot(); }
  close() { return this.context.close(); }
}

// Debian's Chromium, headless; Playwright gives it a fresh profile of its own.
// The flags keep it from reaching for the network by itself.
export async function chromium() {
  const browser = await playwrightChromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--disable-dev-shm-usage'],
  });
  return withOpen({
    name: 'chromium',
    browser,
    async newPage({ viewport: size = viewport, touch = false, ...more } = {}) {
      const context = await browser.newContext({ viewport: size, hasTouch: touch, ...more });
      await context.addInitScript(watchPage);
      const page = new ChromiumPage(context, await context.newPage(), size);
      page.cdp = await context.newCDPSession(page.native);
      return page;
    },
    close: () => browser.close(),
  });
}

// ---- Firefox --------------------------------------------------------------

// The BiDi actions of one finger, its own for each touch.
const fingerActions = (id, actions) => [{ type: 'pointer', id, parameters: { pointerType: 'touch' }, actions }];

class FirefoxPage extends Page {
  constructor(context, native, size) {
    super(size);
    this.context = context;
    this.native = native;
    this.finger = 0;
    native.on('pageerror', (e) => this.errors.push(String(e && e.message ? e.message : e)));
  }

  async load(url) { await this.native.goto(url); }
  async refresh() { await this.native.reload(); }
  url() { return this.native.url(); }
  evaluate(fn, ...args) { return this.native.evaluate(fn, ...args); }
  mouseMove(x, y) { const p = this.at(x, y); return this.native.mouse.move(p.x, p.y); }
  mouseDown(button = 'left') { return this.native.mouse.down({ button }); }
  mouseUp(button = 'left') { return this.native.mouse.up({ button }); }
  dblclick(x, y) { const p = this.at(x, y); return this.native.mouse.click(p.x, p.y, { count: 2 }); }

  // A finger as a BiDi touch pointer. puppeteer's own touchscreen gives the
  // finger an altitude angle that this Firefox refuses (NS_ERROR_ILLEGAL_VALUE),
  // so the actions go to the page's browsing context as plain touch pointer actions.
  touchActions(actions) { return this.native.mainFrame().browsingContext.performActions(fingerActions('finger' + this.finger, actions)); }
  touchStart(x, y) {
    ++this.finger;
    return this.touchActions([{ type: 'pointerMove', ...this.at(x, y) }, { type: 'pointerDown', button: 0 }]);
  }
  touchMove(x, y) { return this.touchActions([{ type: 'pointerMove', ...this.at(x, y) }]); }
  touchEnd() { return this.touchActions([{ type: 'pointerUp', button: 0 }]); }
  // A finger's whole drag as one action sequence.
  touchDrag(points) {
    ++this.finger;
    const [first, ...rest] = points.map((p) => this.at(p.x, p.y));
    return this.touchActions([{ type: 'pointerMove', ...first },
                              { type: 'pointerDown', button: 0, width: 1, height: 1, pressure: 0.5 },
                              ...rest.map((p) => ({ type: 'pointerMove', ...p, width: 1, height: 1, pressure: 0.5 })),
                              { type: 'pointerUp', button: 0 }]);
  }

  // puppeteer's keyboard takes one key at a time: 'Shift+Tab' is Shift held
  // over Tab; it calls the space bar ' '.
  async press(key) {
    const parts = key.split('+');
    let main = parts.pop() || '+';
    if (main === 'Space') main = ' ';
    for (const m of parts) await this.native.keyboard.down(m);
    await this.native.keyboard.press(main);
    for (const m of parts.reverse()) await this.native.keyboard.up(m);
  }
  type(text) { return this.native.keyboard.type(text); }
  async screenshot() { return Buffer.from(await this.native.screenshot()); }
  async close() { await this.native.close(); await this.context.close(); }
}

// Debian's Firefox ESR, headless, over WebDriver BiDi (no geckodriver needed).
// The time limits allow for its start on a busy machine.
export async function firefox() {
  const { default: puppeteer } = await import('puppeteer-core');
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    protocolTimeout: 180000,
    timeout: 180000,
    // No updates, studies or telemetry reaching for the network by themselves.
    extraPrefsFirefox: { 'app.update.enabled': false, 'app.normandy.enabled': false,
                         'datareporting.policy.dataSubmissionEnabled': false, 'browser.shell.checkDefaultBrowser': false },
  });
  return withOpen({
    name: 'firefox',
    async newPage({ viewport: size = viewport, touch, ...more } = {}) {
      refuseOthers('firefox', more);
      const context = await browser.createBrowserContext();
      const native = await context.newPage();
      await native.setViewport(size);
      await native.evaluateOnNewDocument(watchPage);
      return new FirefoxPage(context, native, size);
    },
    close: () => browser.close(),
  });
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

// WebDriver's key codes for the keys the tests name.
const webdriverKeys = {
  Tab: '\uE004', Enter: '\uE007', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A', Escape: '\uE00C', Space: ' ',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Backspace: '\uE003', F2: '\uE032',
};
const keyValue = (k) => webdriverKeys[k] || k;
const buttons = { left: 0, middle: 1, right: 2 };

class WebKitPage extends Page {
  // session(path, body, method): a request to the driver's current session;
  // rightClicked(): tells the engine that a right button went down here.
  constructor(session, rightClicked, size) {
    super(size);
    this.s = session;
    this.rightClicked = rightClicked;
  }

  // Classic WebDriver has no script before the page's own: the watch starts
  // once the page has loaded (what its policy blocked while loading, the
  // served page's header reports, see support.mjs).
  async load(url) { await this.s('/url', { url }); await this.evaluate(watchPage); }
  async refresh() { await this.s('/refresh', {}); await this.evaluate(watchPage); }
  url() { return this.s('/url', undefined, 'GET'); }
  async evaluate(fn, ...args) {
    const reply = await this.s('/execute/async', {
      script: `const done = arguments[arguments.length - 1];
               Promise.resolve().then(() => (${fn})(...arguments[0]))
                 .then((value) => done({ value: value === undefined ? null : value }), (e) => done({ error: String(e && e.stack || e) }));`,
      args: [args],
    });
    if (reply.error) throw new Error(reply.error);
    return reply.value;
  }

  // Each request to the driver takes a while: a drag goes in one.
  pointer(actions) {
    return this.s('/actions', { actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }] });
  }
  moveTo(x, y) { return { type: 'pointerMove', ...this.at(x, y), origin: 'viewport', duration: 0 }; }
  mouseMove(x, y) { return this.pointer([this.moveTo(x, y)]); }
  mouseDown(button = 'left') {
    if (button === 'right') this.rightClicked();
    return this.pointer([{ type: 'pointerDown', button: buttons[button] }]);
  }
  mouseUp(button = 'left') { return this.pointer([{ type: 'pointerUp', button: buttons[button] }]); }
  mouseDrag(points, button = 'left') {
    if (button === 'right') this.rightClicked();
    return this.pointer([this.moveTo(points[0].x, points[0].y), { type: 'pointerDown', button: buttons[button] },
                         ...points.slice(1).map((p) => this.moveTo(p.x, p.y)), { type: 'pointerUp', button: buttons[button] }]);
  }
  dblclick(x, y) {
    const click = [{ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }];
    return this.pointer([this.moveTo(x, y), ...click, ...click]);
  }
  touchStart() { throw new Error('WebKitGTK takes no touch actions'); }
  touchMove() { throw new Error('WebKitGTK takes no touch actions'); }
  touchEnd() { throw new Error('WebKitGTK takes no touch actions'); }

  keys(values) { return this.s('/actions', { actions: [{ type: 'key', id: 'keyboard', actions: values }] }); }
  press(key) {
    const parts = key.split('+');
    const main = parts.pop() || '+';
    const held = parts.map(keyValue);
    return this.keys([...held.map((value) => ({ type: 'keyDown', value })), { type: 'keyDown', value: keyValue(main) },
                      { type: 'keyUp', value: keyValue(main) }, ...held.reverse().map((value) => ({ type: 'keyUp', value }))]);
  }
  type(text) { return this.keys([...text].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }])); }
  async screenshot() { return Buffer.from(await this.s('/screenshot', undefined, 'GET'), 'base64'); }
  async close() {}
}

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

  return withOpen({
    name: 'webkit',
    // One browser for all the pages, each opened over the last: a new
    // MiniBrowser takes seconds to start.
    // After a right click, though, this driver hands the page every later
    // release as a pointermove, as if a button were still held down: a page
    // after one gets a browser of its own.
    async newPage({ viewport: size = viewport, touch, ...more } = {}) {
      refuseOthers('webkit', more);
      if (session && rightClicked) {
        await request('DELETE', `/session/${session}`).catch(() => {});
        session = null;
      }
      rightClicked = false;
      if (!session) {
        session = await newSession();
        await request('POST', `/session/${session}/window/rect`, { x: 0, y: 0, width: size.width, height: size.height });
      }
      const s = (path, body, method = 'POST') => request(method, `/session/${session}${path}`, body);
      return new WebKitPage(s, () => { rightClicked = true; }, size);
    },
    async close() {
      if (session) await request('DELETE', `/session/${session}`).catch(() => {});
      await stopAll();
    },
  });
}

export const engines = { chromium, firefox, webkit };
