import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { readTsv, readYaml } from '../../content/build/readers.js';
import { runSteps } from '../../content/build/runner.js';
import { scratchFolder } from './support/scratch.js';

/** Two steps: `split` writes a file per word of its input, and `count` needs those. */
function smallBuild(t) {
  const scratch = scratchFolder(t);
  const input = scratch.write('input.txt', 'a b');
  scratch.write('package.json', '{"type": "module"}');
  scratch.write('separator.js', 'export const SEPARATOR = /\\s+/;');
  scratch.write(
    'steps/split.js',
    `import fs from 'node:fs';
import { SEPARATOR } from '../separator.js';
export default {
  inputs: [${JSON.stringify(input)}],
  run(context) {
    const words = fs.readFileSync(this.inputs[0], 'utf8').split(SEPARATOR);
    context.writeJson('words.json', words);
    if (words.includes('bad')) throw new Error('bad word');
    for (const word of words) context.write('each/' + word, word);
  },
};`,
  );
  scratch.write(
    'steps/count.js',
    `export default { needs: ['split'], run: (c) => c.writeJson('count.json', c.readJson('words.json').length) };`,
  );
  const output = (file) => path.join(scratch.root, 'out', file);
  const run = () =>
    runSteps({ stepsFolder: path.join(scratch.root, 'steps'), outputFolder: output(''), log() {} });
  return { ...scratch, output, run };
}

test('a step runs again only when something it depends on changed', async (t) => {
  const build = smallBuild(t);
  const changes = [
    ['the first build', () => {}, ['split', 'count']],
    ['an input saved unchanged', () => build.write('input.txt', 'a b'), []],
    ['an input changed, with the same result', () => build.write('input.txt', 'a  b'), ['split']],
    ['an input changed', () => build.write('input.txt', 'a c d'), ['split', 'count']],
    ['imported code', () => build.write('separator.js', 'export const SEPARATOR = / +/;'), ['split']],
    ['an output deleted', () => fs.rmSync(build.output('count.json')), ['count']],
  ];
  for (const [name, change, expected] of changes) {
    change();
    assert.deepEqual(await build.run(), expected, name);
  }
  assert.deepEqual(fs.readdirSync(build.output('each')), ['a', 'c', 'd']);

  fs.rmSync(path.join(build.root, 'steps/count.js'));
  await build.run();
  assert.equal(fs.existsSync(build.output('count.json')), false);
});

test('a failed step leaves its outputs alone, and fails again', async (t) => {
  const build = smallBuild(t);
  await build.run();
  build.write('input.txt', 'a bad');
  await assert.rejects(build.run(), /bad word/);
  await assert.rejects(build.run(), /bad word/);
  assert.equal(fs.readFileSync(build.output('words.json'), 'utf8'), '["a","b"]');
});

test('the readers name the file and line of a fault', (t) => {
  const { root, write } = scratchFolder(t);
  const table = (text) => () => readTsv(write('t.tsv', text), ['word', 'meaning']);
  assert.throws(table('# note\n\na\t一\nb\n'), /t\.tsv:4: the column "meaning" is empty/);
  assert.throws(table('a\t一\tmore\n'), /t\.tsv:1: expected 2 columns/);
  assert.throws(() => readTsv(path.join(root, 'none.tsv'), ['word']), /none\.tsv: the file is missing/);
  assert.throws(() => readYaml(write('y.yaml', 'a: 1\na: 2\n')), /y\.yaml:2: /);
  const { errorAt } = readYaml(write('y.yaml', 'points:\n  - title: a\n  - rule: b\n'));
  assert.match(errorAt(['points', 1, 'title'], 'no title').message, /y\.yaml:3: no title/);
});
