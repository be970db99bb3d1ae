// What the page's test files set up alike: the built site served, an engine
// started for the file's tests (engines.mjs), and the check after each part
// that nothing went wrong in the page.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';
import { serve } from './support.mjs';

// Nothing the page ran, in any of its modules, threw, and its content
// security policy refused nothing: as the engine saw it, as the page saw it
// since its last load, and, for a served page, as the server was told.
export async function checkClean(page, server) {
  assert.deepEqual(page.errors, [], 'errors in the page');
  const seen = await page.seen();
  assert.deepEqual(seen.errors, [], 'errors in the page');
  assert.deepEqual(seen.violations, [], 'what the content security policy refused');
  if (server) assert.deepEqual(server.violations.splice(0), [], 'what the policy reported to the server');
}

// For the tests of one file: before them the site is served and the engine
// (engines.mjs's chromium, firefox or webkit) started, after them both
// stopped. open(options) gives a page started from the server (options as
// the engine's newPage takes them), whose done() checks it clean and closes it.
export function servedPages(start) {
  const it = {
    server: null,
    engine: null,
    async open(options) {
      const page = await it.engine.open(it.server.url, options);
      page.done = async () => {
        await checkClean(page, it.server);
        await page.close();
      };
      return page;
    },
  };
  before(async () => {
    it.server = await serve();
    it.engine = await start();
  });
  after(async () => {
    if (it.engine) await it.engine.close();
    if (it.server) await it.server.stop();
  });
  return it;
}
