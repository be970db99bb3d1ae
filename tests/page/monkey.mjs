// A long run of random use of the page, or the replay of one, in Chromium or Firefox.
//   node tests/page/monkey.mjs [--seed N] [--actions M] [--engine chromium|firefox]
//   node tests/page/monkey.mjs --replay LOG [--engine chromium|firefox]
// --verbose adds the window's state after each action.
// It prints the seed and every action as it goes ("seed {…}", then "#N {…}"):
// that output, saved, is a LOG to replay. The site is TORVIK_SITE's (by
// default build/wasm/web/site). Exits 1 at the first fault, with the fault.
import { readFileSync } from 'node:fs';
import { parseArgs } from 'node:util';
import { engines } from './engines.mjs';
import { monkey, monkeyEngines } from './monkey-run.mjs';
import { serve } from './support.mjs';

const { values: o } = parseArgs({
  options: {
    seed: { type: 'string', default: String(Date.now() % 1000000) },
    actions: { type: 'string', default: '1000' },
    engine: { type: 'string', default: 'chromium' },
    replay: { type: 'string' },
    verbose: { type: 'boolean', default: false },
  },
});
if (!monkeyEngines.includes(o.engine)) {
  console.error(`--engine: one of ${monkeyEngines.join(', ')}`);
  process.exit(2);
}

const server = await serve();
const engine = await engines[o.engine]();
let result;
const started = Date.now();
try {
  result = await monkey({
    engine, url: server.url, seed: Number(o.seed), actions: Number(o.actions),
    replay: o.replay ? readFileSync(o.replay, 'utf8') : null,
    log: (line) => console.log(line), verbose: o.verbose,
  });
} finally {
  await engine.close();
  await server.stop();
}
const seconds = Math.round((Date.now() - started) / 1000);
console.log(`${result.done} actions in ${seconds} s; done: ${JSON.stringify(result.counts)}; seen: ${JSON.stringify(result.seen)}`);
if (result.fault) {
  console.log(`FAULT after #${result.at}: ${result.fault}`);
  process.exit(1);
}
console.log('no fault');
