// Puts the page's folder together after the module is linked: copies the
// static files (the page, the first script), puts the style and the script
// that places the window's frame inline into the page, bundles the script
// modules from main.js into one (Debian's esbuild), draws the
// home-screen icons from the program's icon (the module enlarges it, as the
// desktop's icons are; ImageMagick writes them as PNG), and writes the
// service worker with the list of files and a version made from their
// contents. The folder keeps nothing else: a file taken out of the sources
// goes from it too, and so from the service worker's list.
//
// The page and the manifest name the window and give its colours as the
// layout and the module have them (their @WINDOW_NAME@, @THEME_COLOR@ and
// @PAGE_COLOR@ places, filled in here); the style, inline in the page, gets
// the window's size and colours for the frame shown before the module.
//
//   node finish_site.mjs SOURCE_DIR SITE_DIR ESBUILD CONVERT LAYOUT
//     CONVERT   ImageMagick's convert
//     LAYOUT    the window's layout, resources/unit1.json
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { bundle, importsOf } from './bundle.mjs';
import { hash, inlineText } from './inline.mjs';

const [source, site, esbuild, convert, layoutFile] = process.argv.slice(2);
if (!source || !site || !esbuild || !convert || !layoutFile) {
  console.error('usage: node finish_site.mjs SOURCE_DIR SITE_DIR ESBUILD CONVERT LAYOUT');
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

// The module, for the window's colours and the icons' pixels.
const require = createRequire(import.meta.url);
const createTorvik = require(join(site, 'torvik.js'));
const module = await createTorvik({ wasmBinary: readFileSync(join(site, 'torvik.wasm')) });

// The window's name and colours where the page and the manifest have a
// place for them, written as each file writes a text. Every place is filled,
// and every value has a place in the file.
const form1 = JSON.parse(readFileSync(layoutFile, 'utf8')).Form1;
const windowName = form1.Caption;
const escapeHtml = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);
const escapeJson = (text) => JSON.stringify(text).slice(1, -1);
function fillIn(name, values, escape, from = site) {
  const unused = new Set(Object.keys(values));
  const text = readFileSync(join(from, name), 'utf8').replace(/@([A-Z_]+)@/g, (_, key) => {
    if (!(key in values)) throw new Error(`${name}: no value for @${key}@`);
    unused.delete(key);
    return escape(String(values[key]));
  });
  if (unused.size) throw new Error(`${name}: no place for ${[...unused].join(', ')}`);
  return text;
}
writeFileSync(join(site, 'manifest.webmanifest'),
              fillIn('manifest.webmanifest', { WINDOW_NAME: windowName, THEME_COLOR: module.WindowColor, PAGE_COLOR: module.PageColor },
                     escapeJson));

// The progress bar counts the module's download against its size
// (WASM_BYTES): a server that compresses the transfer does not send it.
let page = fillIn('index.html', { WINDOW_NAME: windowName, THEME_COLOR: module.WindowColor,
                                  WASM_BYTES: statSync(join(site, 'torvik.wasm')).size }, escapeHtml);

// The page asks for the modules the first script and the bundle share while
// it loads them, not after.
const marker = /^<!-- modulepreload: .* -->$/m;
if (!marker.test(page)) throw new Error('index.html: no modulepreload marker');
page = page.replace(marker, sharedWithFirst.map((n) => `<link rel="modulepreload" href="${n}" fetchpriority="low">`).join('\n'));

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
// The style draws the frame shown before the module with the window's size
// and colours.
const frame = { FACE_COLOR: module.WindowColor, PAGE_COLOR: module.PageColor, WINDOW_WIDTH: form1.Width,
                WINDOW_HEIGHT: form1.Height, TITLE_BAR_HEIGHT: module.TitleBarHeight };
putInline(fillIn(inlineStyle, frame, (text) => text, source), inlineStyle, 'style', 'style-src');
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

// The home-screen icons: the module enlarges the application's icon by whole
// pixels (as the desktop's icons are, form/pictures.h) on the window's colour.
for (const size of iconSizes) {
  const icon = module.homeScreenIcon(size);
  writePng(join(site, `icon-${size}.png`), icon.width, icon.height, icon.rgba);
}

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
