// What the page's tests and measurements share: the built site, a static
// server for it on the loopback address, the native program's numbers and
// the pictures' pixels. The browsers are engines.mjs's.
import { spawnSync } from 'node:child_process';
import { readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync, inflateSync } from 'node:zlib';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const site = process.env.TORVIK_SITE || join(root, 'build/wasm/web/site');
export const nativeBuild = process.env.TORVIK_NATIVE_BUILD || join(root, 'build/default');
// The one-file page (target one_file), beside the site's folder.
export const oneFile = process.env.TORVIK_ONE_FILE || join(site, '..', 'torvik.html');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// Serves a folder as any static web server would; `stop()` closes it. A page
// goes out with its own content security policy (its meta element's) as a
// header too, with a report address added: what the policy refuses, even
// before any script of the page runs, is sent here and kept in `violations`.
// With `{ gzip: true }` it compresses what it sends where the browser accepts it.
export async function serve(dir = site, options = {}) {
  const violations = [];
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (req.method === 'POST' && path === '/policy-report') {
      let body = '';
      req.on('data', (d) => { body += d; });
      req.on('end', () => { violations.push(body); res.writeHead(204).end(); });
      return;
    }
    let file = normalize(join(dir, path));
    if (!file.startsWith(dir)) { res.writeHead(403).end(); return; }
    try {
      if (statSync(file).isDirectory()) file = join(file, 'index.html');
      let body = readFileSync(file);
      const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
      const policy = extname(file) === '.html' && /<meta http-equiv="Content-Security-Policy" content="([^"]+)"/.exec(body.toString());
      if (policy) headers['Content-Security-Policy'] = `${policy[1]}; report-uri /policy-report`;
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
    violations,
    stop: () => new Promise((ok) => { for (const s of sockets) s.destroy(); server.close(() => ok()); }),
  };
}

// The native helper that computes what the desktop program shows; `input`
// goes to its standard input.
export function native(args, input) {
  const helper = join(nativeBuild, 'tests/web/number_table');
  const run = spawnSync(helper, args, { encoding: 'utf8', maxBuffer: 256 * 1024 * 1024, input });
  if (run.error) throw new Error(`${helper}: ${run.error.message} (build the default preset first)`);
  if (run.status !== 0) throw new Error(`${helper} ${args.join(' ')}: ${run.stderr}`);
  return run.stdout;
}

// The window's layout as the program is built from it (resources/unit1.json).
export const layout = JSON.parse(readFileSync(join(root, 'resources', 'unit1.json'), 'utf8'));

// A text of the program's catalogue (resources/texts.h), read here on its own:
// one ("… Name[] = "…";") as a string, a list ("… Name[] = {"…", …};") as an array.
export function catalogue(name) {
  const source = readFileSync(join(root, 'resources', 'texts.h'), 'utf8');
  const found = new RegExp(`\\b${name}\\[\\]\\s*=\\s*(\\{[^}]*\\}|(?:\\s*"(?:[^"\\\\]|\\\\.)*")+)\\s*;`).exec(source);
  if (!found) throw new Error(`resources/texts.h: no text ${name}`);
  const strings = [...found[1].matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((m) => JSON.parse(`"${m[1]}"`));
  return found[1].startsWith('{') ? strings : strings.join('');
}

// The texts the page shows that the tests compare: the window's caption, a
// particle's row label, the report of a text that is no number (with the
// report's full stop) and the menu's items as they read, without the "&".
export const windowCaption = layout.Form1.Caption;
export const rowLabel = (n) => catalogue('RowLabel') + n;
export const notANumber = (text) => catalogue('NotANumberBefore') + text + catalogue('NotANumberAfter') + '.';
export const menuCaptions = layout.PopupControll.filter((item) => item.Caption !== '-').map((item) => item.Caption.replace('&', ''));

// A colour of form/look.h ("constexpr std::uint32_t FieldColor = 0xAARRGGBB;"), read
// here on its own, as the page's style writes it: '#rrggbb'.
export function lookColour(name) {
  const source = readFileSync(join(root, 'form', 'look.h'), 'utf8');
  const found = new RegExp(`\\b${name}\\s*=\\s*0x([0-9A-Fa-f]{8})\\b`).exec(source);
  if (!found) throw new Error(`form/look.h: no colour ${name}`);
  return '#' + found[1].slice(2).toLowerCase();
}

// The pictures as the XPM files give them, read here on their own: pixel(x, y) is '#rrggbb'.
export function xpm(name) {
  const text = readFileSync(join(root, 'resources', name), 'utf8');
  const rows = [...text.matchAll(/"([^"]*)"/g)].map((m) => m[1]);
  const [w, h, colours] = rows[0].split(/\s+/).map(Number);
  const palette = {};
  for (const entry of rows.slice(1, 1 + colours)) palette[entry[0]] = entry.slice(4);
  return { w, h, palette: Object.values(palette).map((c) => c.toLowerCase()),
           pixel: (x, y) => palette[rows[1 + colours + y][x]].toLowerCase() };
}

// A screenshot's pixels (an 8-bit RGB or RGBA PNG, as Chromium writes them):
// pixel(x, y) is '#rrggbb'.
export function pngPixels(png) {
  const width = png.readUInt32BE(16), height = png.readUInt32BE(20);
  let idat = Buffer.alloc(0);
  for (let o = 8; o < png.length;) {
    const len = png.readUInt32BE(o), type = png.toString('ascii', o + 4, o + 8);
    if (type === 'IDAT') idat = Buffer.concat([idat, png.subarray(o + 8, o + 8 + len)]);
    o += 12 + len;
  }
  const bpp = png[25] === 6 ? 4 : 3;
  const raw = inflateSync(idat), stride = width * bpp + 1, rows = [];
  let prev = Buffer.alloc(width * bpp);
  for (let y = 0; y < height; ++y) {  // undo the PNG filters
    const f = raw[y * stride], line = Buffer.from(raw.subarray(y * stride + 1, (y + 1) * stride));
    for (let i = 0; i < line.length; ++i) {
      const a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      line[i] = (line[i] + [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f]) & 255;
    }
    rows.push(line);
    prev = line;
  }
  const pixel = (x, y) => '#' + [0, 1, 2].map((k) => rows[y][x * bpp + k].toString(16).padStart(2, '0')).join('');
  return { width, height, pixel };
}
