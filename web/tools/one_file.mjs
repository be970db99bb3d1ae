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
//   node one_file.mjs SITE_DIR ESBUILD OUTPUT_HTML
//     SITE_DIR   the finished site (web/tools/finish_site.mjs)
import { bundle } from './bundle.mjs';
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [site, esbuild, output] = process.argv.slice(2);
if (!site || !esbuild || !output) {
  console.error('usage: node one_file.mjs SITE_DIR ESBUILD OUTPUT_HTML');
  process.exit(2);
}

// The script modules from main.js on, as one script; strict, as modules are.
const bundled = bundle(esbuild, join(site, 'main.js'), ['--format=iife', '--banner:js="use strict";']);

// An inline script ends at the first "</script" whatever it stands in, and
// "<!--" changes how the rest is read: neither may occur in one.
function inline(tag, text, name) {
  if (/<\/script|<!--|<\/style/i.test(text)) throw new Error(`${name} holds a closing tag or a comment opening: it cannot stand inline`);
  return `<${tag}>${text}</${tag}>`;
}
const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

const wasm = readFileSync(join(site, 'torvik.wasm')).toString('base64');
const scripts = [`var torvikWasm = "${wasm}";\n` + readFileSync(join(site, 'torvik.js'), 'utf8'), bundled];
const style = readFileSync(join(site, 'torvik.css'), 'utf8');
const icon = 'data:image/png;base64,' + readFileSync(join(site, 'icon-192.png')).toString('base64');
const policy = ["default-src 'none'", `script-src ${scripts.map(hash).join(' ')} 'wasm-unsafe-eval'`,
                `style-src ${hash(style)}`, 'img-src data:', "object-src 'none'", "base-uri 'none'"].join('; ');

// Each change must find what it replaces: a page changed elsewhere fails here, not in a classroom.
let page = readFileSync(join(site, 'index.html'), 'utf8');
function change(pattern, by, what) {
  if (!pattern.test(page)) throw new Error(`index.html: no ${what}`);
  page = page.replace(pattern, by);
}
change(/(<meta http-equiv="Content-Security-Policy" content=")[^"]*(">)/, `$1${policy}$2`, 'content security policy');
change(/^<link rel="manifest"[^>]*>\n/m, '', 'manifest');  // a manifest comes from a server only
change(/^<link rel="preload" href="torvik\.wasm"[^>]*>\n/m, '', 'preload of the WebAssembly');
change(/^<script src="torvik\.js"[^>]*><\/script>\n/m, '', 'torvik.js');
change(/^<script type="module" src="loading\.js"><\/script>\n/m, '', 'loading.js');  // bundled from main.js
change(/^<script type="module" src="main\.js"><\/script>\n/m, '', 'main.js');
change(/^<link rel="modulepreload"[^>]*>\n/gm, '', 'modulepreload links');
change(/(<link rel="(?:icon|apple-touch-icon)" href=")icon-192\.png(">)/g, `$1${icon}$2`, 'icons');
// The style before the scripts' elements, as the link stood; the scripts
// after the body's elements, which they build on, in the order the served
// page runs them (torvik.js, a deferred script, before the modules).
change(/^<link rel="stylesheet" href="torvik\.css">$/m, () => inline('style', style, 'torvik.css'), 'style sheet');
change(/<\/body>/, () => scripts.map((s, i) => inline('script', s, ['torvik.js', 'the bundled modules'][i])).join('\n') + '\n</body>',
       'end of the body');
if (/\b(?:src|href)="(?!data:|#)/.test(page)) throw new Error('torvik.html still refers to another file: ' + /\b(?:src|href)="[^"]*"/.exec(page)[0]);

writeFileSync(output, page);
console.log(`${output}: ${(Buffer.byteLength(page) / 1024).toFixed(0)} KiB`);
