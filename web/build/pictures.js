import { createHash } from 'node:crypto';
import { mkdir, readdir, readFile, rename, writeFile } from 'node:fs/promises';
import path from 'node:path';

/** @import { Site } from './site.js' */

const DRAWINGS = 'web/ui/pictures';
const CACHE = 'build/cache/pictures';
const WEBP_OPTIONS = { quality: 90, smartSubsample: true };

/**
 * Serves each drawing as a bitmap of the same name: the page then pays nothing for its blurs and gradients.
 * @param {Site} site
 */
export async function addPictures(site) {
  await mkdir(CACHE, { recursive: true });
  await site.copy('brand-mark.svg', 'web/ui/brand-mark.svg');
  for (const file of await readdir(DRAWINGS)) {
    site.add(`${path.parse(file).name}.webp`, await bitmapOf(await readFile(path.join(DRAWINGS, file))));
  }
}

/** @param {Buffer} drawing */
async function bitmapOf(drawing) {
  const key = createHash('sha256').update(drawing).update(JSON.stringify(WEBP_OPTIONS)).digest('hex');
  const cached = path.join(CACHE, `${key}.webp`);
  const known = await readFile(cached).catch(() => null);
  if (known) return known;

  const { default: sharp } = await import('sharp');
  const bitmap = await sharp(drawing).webp(WEBP_OPTIONS).toBuffer();
  await writeFile(`${cached}.part`, bitmap);
  await rename(`${cached}.part`, cached);
  return bitmap;
}
