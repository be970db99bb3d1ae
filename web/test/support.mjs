// What the page's tests and measurements share: the built site, a static
// server for it on the loopback address, and Debian's Chromium under Playwright.
import { spawnSync } from 'node:child_process';
import { readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const site = process.env.TORVIK_SITE || join(root, 'build/wasm/web/site');
export const nativeBuild = process.env.TORVIK_NATIVE_BUILD || join(root, 'build/default');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// Serves a folder as any static web server would; `stop()` closes it. With
// `{ gzip: true }` it compresses what it sends where the browser accepts it.
export async function serve(dir = site, options = {}) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file = normalize(join(dir, path));
    if (!file.startsWith(dir)) { res.writeHead(403).end(); return; }
    try {
      if (statSync(file).isDirectory()) file = join(file, 'index.html');
      let body = readFileSync(file);
      const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      if (options.gzip && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        body = gzipSync(body);
        headers['Content-Encoding'] = 'gzip';
      }
      res.writeHead(200, { ...headers, 'Content-Length': body.length });
      res.end(body);
    } catch {
      res.writeHead(404).end('not found');
    }
  });
  const sockets = new Set();
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url,
    stop: () => new Promise((ok) => { for (const s of sockets) s.destroy(); server.close(() => ok()); }),
  };
}

// Debian's Chromium, headless; Playwright gives it a fresh profile of its own.
// The flags keep it from reaching for the network by itself. Each test makes
// its contexts (locale, touch, viewport) in it.
export async function browser() {
  const b = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--disable-dev-shm-usage'],
  });
  return { browser: b, close: () => b.close() };
}

// Opens the page and waits until the window is usable.
export async function openPage(context, url, options = {}) {
  const page = await context.newPage();
  if (options.viewport) await page.setViewportSize(options.viewport);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => document.documentElement.dataset.ready === 'true' || document.documentElement.dataset.failed);
  const failed = await page.evaluate(() => document.documentElement.dataset.failed);
  if (failed) throw new Error('the page did not start: ' + failed);
  page.torvikErrors = errors;
  return page;
}

// Drags an icon ('#Image1' the positron, '#Image2' the electron) with the
// mouse to (x, y) px of the field's box on the screen.
export async function dragIcon(page, icon, x, y, steps = 8) {
  const field = await page.locator('#Image3').boundingBox();
  const from = await page.locator(icon).boundingBox();
  await page.mouse.move(from.x + 8, from.y + 8);
  await page.mouse.down();
  await page.mouse.move(field.x + x, field.y + y, { steps });
  await page.mouse.up();
}

// The native helper that computes what the desktop program shows.
export function native(args) {
  const helper = join(nativeBuild, 'tests/web/number_table');
  const run = spawnSync(helper, args, { encoding: 'utf8', maxBuffer: 256 * 1024 * 1024 });
  if (run.error) throw new Error(`${helper}: ${run.error.message} (build the default preset first)`);
  if (run.status !== 0) throw new Error(`${helper} ${args.join(' ')}: ${run.stderr}`);
  return run.stdout;
}
