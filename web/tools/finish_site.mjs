// Puts the page's folder together after the module is linked: copies the
// static files (the page, the first script), puts the style and the script
// that places the window's frame inline into the page, bundles the script
// modules from main.js into one (Debian's esbuild), draws the
// home-screen icons from the program's icon (its pixels come from the module,
// as the page's pictures do; ImageMagick writes them as PNG), and writes the
// service worker with the list of files and a version made from their
// contents. The folder keeps nothing else: a file taken out of the sources
// goes from it too, and so from the service worker's list.
//
//   node finish_site.mjs SOURCE_DIR SITE_DIR ESBUILD CONVERT
//     CONVERT   ImageMagick's convert
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { bundle, importsOf } from './bundle.mjs';
import { hash, inlineText } from './inline.mjs';

const [source, site, esbuild, convert] = process.argv.slice(2);
if (!source || !site || !esbuild || !convert) {
  console.error('usage: node finish_site.mjs SOURCE_DIR SITE_DIR ESBUILD CONVERT');
  process.exit(2);
}

// main.js and the modules it imports arrive as one file: one request instead
// of one a module, which starts the page sooner. loading.js, the page's first
// script, runs before the bundle and stays a module of its own, and so do the
// modules it loads itself (and what they import), so that the page holds one
// instance of each.
const entry = 'main.js';
const first = 'loading.js';
const sharedWithFirst = importsOf(esbuild, join(source, first));
const isModule = (name) => name.endsWith('.js');
const ownFiles = (name) => !isModule(name) || name === first || sharedWithFirst.includes(name);
// Inline in index.html: what the first paint needs, so that it waits for no
// other file (a slow line's bandwidth goes to the module as soon as the page
// has been shown).
const inlineStyle = 'torvik.css';
const inlineScript = 'fit.js';

const linkerFiles = ['torvik.js', 'torvik.wasm'];
const iconSizes = [192, 512];
const pageFiles = new Set(linkerFiles.concat(iconSizes.map((size) => `icon-${size}.png`), 'sw.js', entry));
for (const name of readdirSync(source)) {
  if (name.endsWith('.in') || name === inlineStyle || !ownFiles(name)) continue;
  copyFileSync(join(source, name), join(site, name));
  pageFiles.add(name);
}
bundle(esbuild, join(source, entry), ['--format=esm', ...[first, ...sharedWithFirst].map((n) => `--external:./${n}`),
                                      `--outfile=${join(site, entry)}`]);
for (const name of readdirSync(site)) if (!pageFiles.has(name)) rmSync(join(site, name), { recursive: true });

// The page asks for the modules the first script and the bundle share while
// it loads them, not after.
let page = readFileSync(join(site, 'index.html'), 'utf8');
const marker = /^<!-- modulepreload: .* -->$/m;
if (!marker.test(page)) throw new Error('index.html: no modulepreload marker');
page = page.replace(marker, sharedWithFirst.map((n) => `<link rel="modulepreload" href="${n}" fetchpriority="low">`).join('\n'));

// The progress bar counts the module's download against its size: a server
// that compresses the transfer does not send it.
const sizeMarker = '@WASM_BYTES@';
if (!page.includes(sizeMarker)) throw new Error(`index.html: no ${sizeMarker}`);
page = page.replace(sizeMarker, String(statSync(join(site, 'torvik.wasm')).size));

// The style and the placing script inline, each allowed by its hash in the
// content security policy, which allows no other inline style or script.
function putInline(text, name, element, directive) {
  inlineText(text, name);
  const reference = element === 'style' ? `<link rel="stylesheet" href="${name}">` : `<script src="${name}"></script>`;
  if (!page.includes(reference)) throw new Error(`index.html: no ${reference}`);
  page = page.replace(reference, () => `<${element}>${text}</${element}>`);
  const policy = new RegExp(`(<meta http-equiv="Content-Security-Policy" content="[^"]*\\b${directive} )'self'`);
  if (!policy.test(page)) throw new Error(`index.html: no ${directive} 'self' in the content security policy`);
  page = page.replace(policy, (_, before) => `${before}${element === 'style' ? '' : "'self' "}${hash(text)}`);
}
putInline(readFileSync(join(source, inlineStyle), 'utf8'), inlineStyle, 'style', 'style-src');
putInline(readFileSync(join(source, inlineScript), 'utf8'), inlineScript, 'script', 'script-src');
writeFileSync(join(site, 'index.html'), page);

// PNG, 8-bit RGBA, with no time or other chunk that would make the same
// pixels give other bytes (and so another version of the cache).
function writePng(file, width, height, rgba) {
  const run = spawnSync(convert, ['-size', `${width}x${height}`, '-depth', '8', 'rgba:-', '-strip',
                                  '-define', 'png:exclude-chunks=date,time', `PNG32:${file}`],
                        { input: rgba, encoding: 'utf8' });
  if (run.error || run.status !== 0) throw new Error(`${convert}: ${run.error ? run.error.message : run.stderr}`);
}

// The icon scaled by whole pixels (nearest neighbour) and centred, on the
// window's colour where the icon is transparent.
function scaled(picture, size, background) {
  const k = Math.floor(size / picture.width);
  const offset = Math.floor((size - picture.width * k) / 2);
  const out = new Uint8Array(size * size * 4);
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      const sx = Math.floor((x - offset) / k), sy = Math.floor((y - offset) / k);
      const o = (y * size + x) * 4;
      let rgba = background;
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
// The window's colour, "#rrggbb" as the module gives it to the page's style.
const windowColor = [1, 3, 5].map((i) => parseInt(module.WindowColor.slice(i, i + 2), 16)).concat(0xFF);
for (const size of iconSizes) writePng(join(site, `icon-${size}.png`), size, size, scaled(icon, size, windowColor));

const files = readdirSync(site).filter((n) => n !== 'sw.js').sort();
const digest = createHash('sha256');
for (const name of files) digest.update(name).update(readFileSync(join(site, name)));
const version = digest.digest('hex').slice(0, 16);
const list = ['./'].concat(files.filter((n) => n !== 'index.html'), ['index.html']);
const worker = readFileSync(join(source, 'sw.js.in'), 'utf8')
  .replace('@VERSION@', version)
  .replace('@FILES@', JSON.stringify(list));
writeFileSync(join(site, 'sw.js'), worker);
console.log(`site ${site}: ${files.length + 1} files, cache torvik-${version}`);
