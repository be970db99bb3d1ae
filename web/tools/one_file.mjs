// Makes torvik.html: the whole page in one file, for a USB stick or a school
// drive, that opens from the file by a double click with no server and no
// network. Everything the served page loads is inside it: torvik.js with the
// WebAssembly ahead of it as base64 text (web/start_loading.js takes it from
// there; emscripten's own SINGLE_FILE would first try to fetch it from a
// data: address, which the policy refuses), the page's script modules bundled
// into one classic script (a page from a file may not load modules), the
// style, and the icon. The content security policy stays as strict as the
// served page's: the inline scripts and style are allowed by their hashes,
// worked out here from the file as written. There is no service worker.
//
// The page is web/tools/one_file.html filled in: @HEAD@ is the served page's
// head without what loads a file or gives the served page's policy, @BODY@
// its body, and the rest the files put inline.
//
//   node one_file.mjs SITE_DIR ESBUILD OUTPUT_HTML
//     SITE_DIR   the finished site (web/tools/finish_site.mjs)
import { bundle, importsOf } from './bundle.mjs';
import { hash, inlineText } from './inline.mjs';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [site, esbuild, output] = process.argv.slice(2);
if (!site || !esbuild || !output) {
  console.error('usage: node one_file.mjs SITE_DIR ESBUILD OUTPUT_HTML');
  process.exit(2);
}

// The served page's head and body. What its head loads is inside this page
// (the script modules in the bundle from main.js), or means something only
// from a server (the manifest); a file it names that is neither would be
// missing here, and fails the build.
const served = readFileSync(join(site, 'index.html'), 'utf8');
const parts = /^([\s\S]*?\n)<\/head>\n([\s\S]*?\n)<\/body>\n<\/html>\n?$/.exec(served);
if (!parts) throw new Error('index.html: not a head and a body, each closed on a line of its own');
// The served page has its style inline in its head (web/tools/finish_site.mjs):
// this page puts it in its own place.
const styles = [...parts[1].matchAll(/<style>([\s\S]*?)<\/style>\n?/g)];
if (styles.length !== 1) throw new Error(`index.html: ${styles.length} style elements in its head, not one`);
parts[1] = parts[1].replace(styles[0][0], '');
// Its body's inline scripts stay in the body, allowed by their hashes as this page's own are.
const bodyScripts = [...parts[2].matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
const inside = new Set(['icon-192.png', 'torvik.js', 'torvik.wasm', 'manifest.webmanifest',
                        'main.js', ...importsOf(esbuild, join(site, 'main.js'))]);
const head = parts[1].split('\n').filter((line) => {
  if (/<meta http-equiv="Content-Security-Policy"/.test(line) || /^<!--.*-->$/.test(line)) return false;
  const file = /\b(?:src|href)="([^"]*)"/.exec(line);
  if (!file) return true;
  if (!inside.has(file[1])) throw new Error(`index.html: ${file[1]} has no place in the one-file page`);
  return false;
}).join('\n').replace(/\n$/, '');

// The script modules from main.js on, as one script; strict, as modules are.
const bundled = bundle(esbuild, join(site, 'main.js'), ['--format=iife', '--banner:js="use strict";']);

const wasm = readFileSync(join(site, 'torvik.wasm')).toString('base64');
const torvikJs = inlineText(`var torvikWasm = "${wasm}";\n` + readFileSync(join(site, 'torvik.js'), 'utf8'), 'torvik.js');
const modules = inlineText(bundled, 'the bundled modules');
const style = inlineText(styles[0][1], 'the style');
const values = {
  HEAD: head,
  BODY: parts[2].replace(/\n$/, ''),
  SCRIPT_HASHES: [...bodyScripts, torvikJs, modules].map(hash).join(' '),
  STYLE_HASH: hash(style),
  ICON: 'data:image/png;base64,' + readFileSync(join(site, 'icon-192.png')).toString('base64'),
  STYLE: style,
  TORVIK_JS: torvikJs,
  MODULES: modules,
};

// One pass: what is filled in is not read again for names.
const template = readFileSync(new URL('one_file.html', import.meta.url), 'utf8');
const unused = new Set(Object.keys(values));
const page = template.replace(/@([A-Z_]+)@/g, (_, name) => {
  if (!(name in values)) throw new Error(`one_file.html: no value for @${name}@`);
  unused.delete(name);
  return values[name];
});
if (unused.size) throw new Error(`one_file.html: no place for ${[...unused].join(', ')}`);
if (/\b(?:src|href)="(?!data:|#)/.test(page)) throw new Error('torvik.html still refers to another file: ' + /\b(?:src|href)="[^"]*"/.exec(page)[0]);

writeFileSync(output, page);
console.log(`${output}: ${(Buffer.byteLength(page) / 1024).toFixed(0)} KiB`);
