// Puts the page's folder together after the module is linked: copies the
// static files (the page, its style, the first script), bundles the script
// modules from main.js into one (Debian's esbuild), draws the
// home-screen icons from the program's icon (its pixels come from the module,
// as the page's pictures do), and writes the service worker with the list of
// files and a version made from their contents. The folder keeps nothing
// else: a file taken out of the sources goes from it too, and so from the
// service worker's list.
//
//   node finish_site.mjs SOURCE_DIR SITE_DIR ESBUILD
import { createHash } from 'node:crypto';
import { copyFileSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import { bundle } from './bundle.mjs';

const [source, site, esbuild] = process.argv.slice(2);
if (!source || !site || !esbuild) {
  console.error('usage: node finish_site.mjs SOURCE_DIR SITE_DIR ESBUILD');
  process.exit(2);
}

// main.js and the modules it imports arrive as one file: one request instead
// of one a module, which starts the page sooner. loading.js, the page's first
// script, runs before the bundle and stays a module of its own, and so do the
// modules it loads itself (and what they import), so that the page holds one
// instance of each.
const entry = 'main.js';
const first = 'loading.js';
const importsOf = (name) => [...readFileSync(join(source, name), 'utf8')
  .matchAll(/(?:\bfrom\s*|\bimport\s*\(\s*)['"]\.\/([\w-]+\.js)['"]/g)].map((m) => m[1]);
const sharedWithFirst = [];
for (const queue = importsOf(first); queue.length;) {
  const name = queue.shift();
  if (sharedWithFirst.includes(name)) continue;
  sharedWithFirst.push(name);
  queue.push(...importsOf(name));
}
const isModule = (name) => name.endsWith('.js');
const ownFiles = (name) => !isModule(name) || name === first || sharedWithFirst.includes(name);

const linkerFiles = ['torvik.js', 'torvik.wasm'];
const iconSizes = [192, 512];
const pageFiles = new Set(linkerFiles.concat(iconSizes.map((size) => `icon-${size}.png`), 'sw.js', entry));
for (const name of readdirSync(source)) {
  if (name.endsWith('.in') || !ownFiles(name)) continue;
  copyFileSync(join(source, name), join(site, name));
  pageFiles.add(name);
}
bundle(esbuild, join(source, entry), ['--format=esm', ...[first, ...sharedWithFirst].map((n) => `--external:./${n}`),
                                      `--outfile=${join(site, entry)}`]);
for (const name of readdirSync(site)) if (!pageFiles.has(name)) rmSync(join(site, name), { recursive: true });

// The page asks for the modules the first script and the bundle share while
// it loads them, not after.
const page = readFileSync(join(site, 'index.html'), 'utf8');
const marker = /^<!-- modulepreload: .* -->$/m;
if (!marker.test(page)) throw new Error('index.html: no modulepreload marker');
writeFileSync(join(site, 'index.html'),
              page.replace(marker, sharedWithFirst.map((n) => `<link rel="modulepreload" href="${n}">`).join('\n')));

// PNG, 8-bit RGBA, no interlace.
function png(width, height, rgba) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xFFFFFFFF;
    for (const b of buf) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  };
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, 'ascii');
    data.copy(out, 8);
    out.writeUInt32BE(crc(out.subarray(4, 8 + data.length)), 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;  // bit depth
  header[9] = 6;  // RGBA
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) Buffer.from(rgba.buffer, rgba.byteOffset + y * width * 4, width * 4).copy(raw, y * (width * 4 + 1) + 1);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]), chunk('IHDR', header),
                        chunk('IDAT', deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// The icon scaled by whole pixels (nearest neighbour) and centred, on the
// window's colour where the icon is transparent.
function scaled(picture, size) {
  const k = Math.floor(size / picture.width);
  const offset = Math.floor((size - picture.width * k) / 2);
  const out = new Uint8Array(size * size * 4);
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const sx = Math.floor((x - offset) / k), sy = Math.floor((y - offset) / k);
      const o = (y * size + x) * 4;
      let rgba = [0xF0, 0xF0, 0xF0, 0xFF];
      if (sx >= 0 && sy >= 0 && sx < picture.width && sy < picture.height) {
        const i = (sy * picture.width + sx) * 4;
        if (picture.rgba[i + 3] !== 0) rgba = [picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2], 0xFF];
      }
      out.set(rgba, o);
    }
  }
  return out;
}

const require = createRequire(import.meta.url);
const createTorvik = require(join(site, 'torvik.js'));
const module = await createTorvik({ wasmBinary: readFileSync(join(site, 'torvik.wasm')) });
const icon = module.picture(module.ApplicationIcon);
for (const size of iconSizes) writeFileSync(join(site, `icon-${size}.png`), png(size, size, scaled(icon, size)));

const files = readdirSync(site).filter((n) => n !== 'sw.js').sort();
const hash = createHash('sha256');
for (const name of files) hash.update(name).update(readFileSync(join(site, name)));
const version = hash.digest('hex').slice(0, 16);
const list = ['./'].concat(files.filter((n) => n !== 'index.html'), ['index.html']);
const worker = readFileSync(join(source, 'sw.js.in'), 'utf8')
  .replace('@VERSION@', version)
  .replace('@FILES@', JSON.stringify(list));
writeFileSync(join(site, 'sw.js'), worker);
console.log(`site ${site}: ${files.length + 1} files, cache torvik-${version}`);
