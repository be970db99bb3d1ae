// The model compiled to WebAssembly gives the same bits as the native build:
// the helper's table (arithmetic, force law, both number texts, intervals,
// steps with edits and errors) from the module under node against the native
// program's, line by line; and the design's worked examples of the step.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { test } from 'node:test';
import { catalogue, native } from './support.mjs';

const require = createRequire(import.meta.url);
const modulePath = process.env.TORVIK_NUMBER_MODULE;
if (!modulePath) throw new Error('TORVIK_NUMBER_MODULE: the number_table_node.js of the wasm build');
const wasm = await require(modulePath)();

test('the WebAssembly table equals the native one bit for bit', () => {
  const expected = native([]).split('\n');
  const actual = wasm.numberTable().split('\n');
  assert.ok(expected.length > 20000, `the native table has ${expected.length} lines`);
  const differ = [];
  for (let i = 0; i < Math.max(expected.length, actual.length) && differ.length < 5; ++i) {
    if (expected[i] !== actual[i]) differ.push(`line ${i + 1}\n  native: ${expected[i]}\n  wasm:   ${actual[i]}`);
  }
  assert.deepEqual(differ, [], differ.join('\n'));
  // The table reaches the errors too, not only the happy paths.
  for (const message of ['NotANumberAfter', 'ZeroDivide', 'InvalidOp', 'Overflow'].map(catalogue)) {
    assert.ok(actual.some((line) => line.includes(message)), `no case raises ${message}`);
  }
});

// Part of the step's worked examples, with the defaults k0 = 9E15, dt = 0.05.
function rows(k0, dt, drops) {
  const lines = wasm.stepAfterDrops(k0, dt, drops).trim().split('\n');
  return lines.slice(1, -1).map((line) => line.split('\t'));
}
const near = (text, value, digits) => assert.ok(Math.abs(Number(text) - value) < 10 ** -digits,
                                                `${text} is not ${value} to ${digits} decimals`);

const examples = [
  {
    name: 'two electrons side by side end at the right wall, pushed apart in y',
    drops: '- 100 100 - 200 100',
    check(r) {
      for (const row of r) { assert.equal(row[1], '615'); assert.equal(row[3], '0'); near(row[5], 2.53615e6, -1); }
      near(r[0][2], 99.99366, 5); near(r[0][4], -0.126807, 6);
      near(r[1][2], 100.00634, 5); near(r[1][4], 0.126807, 6);
    },
  },
  {
    name: 'two electrons one above the other end on the bottom wall, pushed apart in x',
    drops: '- 100 100 - 100 110',
    check(r) {
      for (const row of r) { assert.equal(row[2], '263'); assert.equal(row[4], '0'); near(row[6], 2.53615e9, -4); }
      near(r[0][1], 36.5963, 4); near(r[0][3], -1268.07, 2);
      near(r[1][1], 163.404, 3); near(r[1][3], 1268.07, 2);
    },
  },
  {
    name: 'a positron and an electron on one point both end in the corner (0, 0) at rest',
    drops: '+ 300 100 - 300 100',
    check(r) { for (const row of r) assert.deepEqual(row.slice(1, 5), ['0', '0', '0', '0']); },
  },
  {
    name: 'two positrons on one point both end in the corner (615, 263) at rest',
    drops: '+ 300 100 + 300 100',
    check(r) { for (const row of r) assert.deepEqual(row.slice(1, 5), ['615', '263', '0', '0']); },
  },
  {
    name: 'one particle alone keeps still, its acceleration 0',
    drops: '+ 40 50',
    check(r) { assert.deepEqual(r[0].slice(0, 7), ['\u3000粒子1', '40', '50', '0', '0', '0', '0']); },
  },
];

for (const example of examples) {
  test(`worked example: ${example.name}`, () => {
    const r = rows('9000000000000000', '0.05', example.drops);
    example.check(r);
    // And the native step gives the same texts.
    const nativeRows = native(['step', '9000000000000000', '0.05', ...example.drops.split(' ')]).trim().split('\n')
      .slice(1, -1).map((line) => line.split('\t'));
    assert.deepEqual(r, nativeRows);
  });
}
