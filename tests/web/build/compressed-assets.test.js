import assert from 'node:assert/strict';
import { mkdir, readdir, readFile, stat, writeFile } from 'node:fs/promises';
import { test } from 'node:test';
import { brotliDecompressSync } from 'node:zlib';
import { compressAssets } from '../../../web/build/compressed-assets.js';
import { temporaryDirectory } from '../../e2e/support/cleanup.js';

test('only a changed file is compressed again', async (t) => {
  const [site, cache] = [temporaryDirectory(t), temporaryDirectory(t)];
  await mkdir(`${site}/fonts`);
  await writeFile(`${site}/app.js`, 'first');
  await writeFile(`${site}/fonts/a.txt`, 'same');
  await writeFile(`${site}/fonts/b.txt`, 'same');
  const [, font] = await compressAssets(site, cache);
  const written = await stat(font.file, { bigint: true });

  await writeFile(`${site}/app.js`, 'second');
  const assets = await compressAssets(site, cache);

  const read = async ({ name, file }) => [name, brotliDecompressSync(await readFile(file)).toString()];
  assert.deepEqual(await Promise.all(assets.map(read)), [
    ['/app.js', 'second'],
    ['/fonts/a.txt', 'same'],
    ['/fonts/b.txt', 'same'],
  ]);
  assert.equal((await stat(font.file, { bigint: true })).mtimeNs, written.mtimeNs);
  assert.equal((await readdir(cache)).length, 2);
});
