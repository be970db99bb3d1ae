// The page in Chromium with the server gone: after a first visit its service
// worker has kept every file, so the page opens again offline, works, and
// still has its manifest. (The same start in every engine: scenario.mjs.)
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { caption, mouseDrag, prefix } from './driver.mjs';
import { chromium } from './engines.mjs';
import { checkClean, servedPages } from './setup.mjs';
import { serve } from './support.mjs';

const served = servedPages(chromium);

test('after the first visit the page opens with the server gone', async () => {
  const own = await serve();
  const page = await served.engine.open(own.url);
  const pw = page.native;
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await page.reload();
  await pw.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await own.stop();
  await page.context.setOffline(true);
  await page.reload();
  await mouseDrag(page, '+', 100, 50);
  assert.equal(await caption(page), prefix + '1');
  const manifest = await page.evaluate(() => fetch('manifest.webmanifest').then((r) => r.json()));
  assert.equal(manifest.icons.length, 2);
  await checkClean(page, own);
  await page.close();
});

// The service worker's install downloads and stores every file: it waits
// until the window is ready, so as not to compete with the start.
test('the service worker is registered once the window is ready', async () => {
  const own = await serve();
  const context = await served.engine.browser.newContext();
  try {
    await context.addInitScript(() => {
      window.registeredWhen = [];
      const register = navigator.serviceWorker.register.bind(navigator.serviceWorker);
      navigator.serviceWorker.register = (...args) => {
        window.registeredWhen.push(document.documentElement.dataset.ready || 'not ready');
        return register(...args);
      };
    });
    const page = await context.newPage();
    await page.goto(own.url);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    assert.deepEqual(await page.evaluate(() => window.registeredWhen), ['true']);
  } finally {
    await context.close();
    await own.stop();
  }
});
