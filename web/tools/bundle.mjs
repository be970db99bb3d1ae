// Debian's esbuild, run on one of the page's script modules: the module and
// what it imports as one script, its text returned (or written to --outfile).
import { spawnSync } from 'node:child_process';

export function bundle(esbuild, entry, options) {
  const run = spawnSync(esbuild, [entry, '--bundle', '--charset=utf8', '--log-level=warning', ...options],
                        { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
  if (run.error || run.status !== 0) throw new Error(`esbuild: ${run.error ? run.error.message : run.stderr}`);
  return run.stdout;
}
