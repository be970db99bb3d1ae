// Debian's esbuild, run on one of the page's script modules: the module and
// what it imports as one script, its text returned (or written to --outfile);
// or the modules it loads, as esbuild finds them.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative, resolve } from 'node:path';

export function bundle(esbuild, entry, options) {
  const run = spawnSync(esbuild, [entry, '--bundle', '--charset=utf8', '--log-level=warning', ...options],
                        { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
  if (run.error || run.status !== 0) throw new Error(`esbuild: ${run.error ? run.error.message : run.stderr}`);
  return run.stdout;
}

// The modules that the entry loads, directly or through others, statically or
// with import(), named relative to the entry's folder: the import graph of
// esbuild's metafile, walked breadth first in the order each module names its
// imports. The entry itself is not among them.
export function importsOf(esbuild, entry) {
  const scratch = mkdtempSync(join(tmpdir(), 'torvik-imports-'));
  try {
    const metafile = join(scratch, 'meta.json');
    bundle(esbuild, entry, ['--format=esm', `--metafile=${metafile}`, `--outfile=${join(scratch, 'bundle.js')}`]);
    // The metafile names the modules relative to esbuild's working directory, ours.
    const { inputs } = JSON.parse(readFileSync(metafile, 'utf8'));
    const key = (file) => relative(process.cwd(), file);
    const folder = dirname(resolve(entry));
    const found = [];
    for (const queue = [key(resolve(entry))]; queue.length;) {
      const input = inputs[queue.shift()];
      if (!input) throw new Error(`esbuild's metafile for ${entry} lacks a module it imports`);
      for (const { path } of input.imports) {
        const name = relative(folder, resolve(path));
        if (name === relative(folder, resolve(entry)) || found.includes(name)) continue;
        found.push(name);
        queue.push(path);
      }
    }
    return found;
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}
