// One small driver over two browser engines, for the tests that run the same
// steps in both: Debian's Chromium through Playwright, Debian's Firefox ESR
// through puppeteer-core over WebDriver BiDi. A page here offers what a person
// does (mouse, finger, keys, reload) in whole CSS pixels, which both engines
// deliver as given, and collects the errors the page throws.
import { launchFirefox } from './engines.mjs';
import { browser as chromiumBrowser } from './support.mjs';

export const engines = ['chromium', 'firefox'];

const ready = () => document.documentElement.dataset.ready === 'true' || document.documentElement.dataset.failed;

async function started(page) {
  await page.waitForFunction(ready, { timeout: 60000 });
  const failed = await page.evaluate(() => document.documentElement.dataset.failed);
  if (failed) throw new Error('the page did not start: ' + failed);
}

// What both engines' pages offer, over each one's own calls.
class Page {
  constructor(engine, native, width, height) {
    this.engine = engine;
    this.native = native;
    this.width = width;
    this.height = height;
    this.errors = [];
    native.on('pageerror', (e) => this.errors.push(String(e && e.message ? e.message : e)));
  }

  evaluate(f, arg) { return this.native.evaluate(f, arg); }
  url() { return this.native.url(); }
  // A first page before torvik's, so that going back would leave it.
  blank() { return this.native.goto('about:blank'); }
  async goto(url) { await this.native.goto(url); await started(this.native); }
  async reload() { await this.native.reload(); await started(this.native); }
  wait(ms) { return new Promise((ok) => setTimeout(ok, ms)); }
  // Waits until f() holds in the page, 10 s at the most; `what` names it if it never does.
  async waitFor(f, what) {
    for (const end = Date.now() + 10000; !await this.evaluate(f);) {
      if (Date.now() > end) throw new Error(`${what}: not within 10 s`);
      await this.wait(50);
    }
  }

  // A point in whole pixels within the viewport, where a hand can be (Firefox refuses others).
  at(x, y) {
    return { x: Math.max(0, Math.min(this.width - 1, Math.round(x))), y: Math.max(0, Math.min(this.height - 1, Math.round(y))) };
  }

  mouseMove(x, y) { const p = this.at(x, y); return this.native.mouse.move(p.x, p.y); }
  mouseDown(button = 'left') { return this.native.mouse.down({ button }); }
  mouseUp(button = 'left') { return this.native.mouse.up({ button }); }
  // A press and release of a mouse button at a point ({ x, y }).
  async click(p, button = 'left') {
    await this.mouseMove(p.x, p.y);
    await this.mouseDown(button);
    await this.mouseUp(button);
  }

  // A key (by its name in Playwright's list), with Shift or Control held if asked.
  async key(key, { shift = false, ctrl = false } = {}) {
    const k = this.native.keyboard;
    if (this.engine === 'firefox' && key === 'Space') key = ' ';  // puppeteer's name for it
    if (ctrl) await k.down('Control');
    if (shift) await k.down('Shift');
    await k.press(key);
    if (shift) await k.up('Shift');
    if (ctrl) await k.up('Control');
  }
  type(text) { return this.native.keyboard.type(text); }

  // An element's box on the screen (CSS pixels of the viewport), or null.
  box(selector) {
    return this.evaluate((s) => {
      const n = document.querySelector(s);
      if (!n) return null;
      const r = n.getBoundingClientRect();
      return { x: r.left, y: r.top, width: r.width, height: r.height };
    }, selector);
  }
}

class ChromiumPage extends Page {
  async open(context) {
    this.context = context;
    this.cdp = await context.newCDPSession(this.native);
  }
  dblclick(x, y) { const p = this.at(x, y); return this.native.mouse.dblclick(p.x, p.y); }
  touch(type, x, y) {
    return this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [this.at(x, y)] });
  }
  touchStart(x, y) { return this.touch('touchStart', x, y); }
  touchMove(x, y) { return this.touch('touchMove', x, y); }
  touchEnd() { return this.touch('touchEnd'); }
  close() { return this.context.close(); }
}

class FirefoxPage extends Page {
  open() { this.finger = 0; }
  dblclick(x, y) { const p = this.at(x, y); return this.native.mouse.click(p.x, p.y, { count: 2 }); }
  // A finger as a BiDi touch pointer. puppeteer's own touchscreen sends an
  // altitudeAngle, which Firefox 153 refuses (NS_ERROR_ILLEGAL_VALUE), so the
  // actions go to the page's browsing context as plain touch pointer actions.
  touchActions(actions) {
    return this.native.mainFrame().browsingContext.performActions([
      { type: 'pointer', id: 'finger' + this.finger, parameters: { pointerType: 'touch' }, actions },
    ]);
  }
  touchStart(x, y) {
    ++this.finger;
    return this.touchActions([{ type: 'pointerMove', ...this.at(x, y) }, { type: 'pointerDown', button: 0 }]);
  }
  touchMove(x, y) { return this.touchActions([{ type: 'pointerMove', ...this.at(x, y) }]); }
  touchEnd() { return this.touchActions([{ type: 'pointerUp', button: 0 }]); }
  close() { return this.native.close(); }
}

// Starts an engine; newPage({ width, height, touch }) opens a blank page in a
// fresh context of its own (goto then loads the page and waits until it is usable).
export async function launch(engine) {
  if (engine === 'chromium') {
    const b = await chromiumBrowser();
    return {
      engine,
      async newPage({ width = 1024, height = 768, touch = true } = {}) {
        const context = await b.browser.newContext({ viewport: { width, height }, hasTouch: touch });
        const page = new ChromiumPage(engine, await context.newPage(), width, height);
        await page.open(context);
        return page;
      },
      close: () => b.close(),
    };
  }
  if (engine === 'firefox') {
    const b = await launchFirefox({ protocolTimeout: 180000, timeout: 180000 });  // its start on a busy machine
    return {
      engine,
      async newPage({ width = 1024, height = 768 } = {}) {
        const context = await b.createBrowserContext();
        const native = await context.newPage();
        await native.setViewport({ width, height });
        const page = new FirefoxPage(engine, native, width, height);
        page.open();
        const close = page.close.bind(page);
        page.close = async () => { await close(); await context.close(); };
        return page;
      },
      close: () => b.close(),
    };
  }
  throw new Error(`${engine}: not an engine here (${engines.join(', ')})`);
}
