import { createHash } from 'node:crypto';
import { mkdir, readdir, readFile, rename, rm, stat, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { brotliCompress, constants } from 'node:zlib';
import { filesBelow } from './site.js';

/** The best quality is some fifty times slower for a tenth less, which a rebuild should not wait for. */
const QUALITY = 6;

/** @param {Uint8Array} bytes */
export function digestOf(bytes) {
  return createHash('sha256').update(bytes).digest('hex');
}

/**
 * Compresses each file of `folder` with Brotli, unless `cache` has the same content from an earlier run.
 * The list is sorted by the bytes of the names, as the host searches it.
 * @param {string} folder
 * @param {string} cache
 */
export async function compressAssets(folder, cache) {
  await mkdir(cache, { recursive: true });
  const cached = new Set((await readdir(cache)).map((name) => path.join(cache, name)));
  /** @type {Map<string, Buffer>} */
  const missing = new Map();

  const assets = [];
  for (const name of await filesBelow(folder)) {
    const bytes = await readFile(path.join(folder, name));
    const file = path.join(cache, `${digestOf(bytes)}.br`);
    if (!cached.has(file)) missing.set(file, bytes);
    assets.push({ name: `/${name}`, size: bytes.length, file });
  }
  await Promise.all([...missing].map(([file, bytes]) => compressTo(file, bytes)));

  for (const { file } of assets) cached.delete(file);
  for (const unused of cached) await rm(unused, { force: true });

  assets.sort((left, right) => Buffer.compare(Buffer.from(left.name), Buffer.from(right.name)));
  return Promise.all(
    assets.map(async (asset) => ({ ...asset, compressedSize: (await stat(asset.file)).size })),
  );
}

/**
 * @param {string} file
 * @param {Buffer} bytes
 */
async function compressTo(file, bytes) {
  const params = {
    [constants.BROTLI_PARAM_QUALITY]: QUALITY,
    [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
  };
  // An interrupted build must not leave half a file under a name that vouches for its content.
  await writeFile(`${file}.part`, await promisify(brotliCompress)(bytes, { params }));
  await rename(`${file}.part`, file);
}
