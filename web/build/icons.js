import { mkdir, readFile, writeFile } from 'node:fs/promises';

const PNG_SIZES = { '32x32.png': 32, '128x128.png': 128, '128x128@2x.png': 256 };
const ICO_SIZES = [16, 24, 32, 48, 64, 128, 256];
const ICO_HEADER_BYTES = 6;
const ICO_ENTRY_BYTES = 16;

/**
 * Renders the icon set into `folder`, unless that was made from the same drawing.
 * @param {string} drawing an SVG file
 * @param {string} folder
 */
export async function buildIcons(drawing, folder) {
  const svg = await readFile(drawing);
  if ((await readFile(`${folder}/icon.svg`).catch(() => null))?.equals(svg)) return;

  const { default: sharp } = await import('sharp');
  /** @param {number} size */
  const render = (size) => sharp(svg).resize(size, size).png().toBuffer();

  await mkdir(folder, { recursive: true });
  for (const [name, size] of Object.entries(PNG_SIZES))
    await writeFile(`${folder}/${name}`, await render(size));
  await writeFile(`${folder}/icon.ico`, iconGroup(await Promise.all(ICO_SIZES.map(render))));
  await writeFile(`${folder}/icon.svg`, svg);
}

/**
 * An ICO file: a directory, then the PNG images themselves.
 * @param {Buffer[]} images one for each of ICO_SIZES
 */
function iconGroup(images) {
  const directory = Buffer.alloc(ICO_HEADER_BYTES + ICO_ENTRY_BYTES * images.length);
  directory.writeUInt16LE(1, 2); // an icon, not a cursor
  directory.writeUInt16LE(images.length, 4);

  let offset = directory.length;
  images.forEach((image, index) => {
    const entry = directory.subarray(ICO_HEADER_BYTES + ICO_ENTRY_BYTES * index);
    entry.fill(ICO_SIZES[index] % 256, 0, 2); // width and height, where 0 means 256
    entry.writeUInt16LE(1, 4); // colour planes
    entry.writeUInt16LE(32, 6); // bits per pixel
    entry.writeUInt32LE(image.length, 8);
    entry.writeUInt32LE(offset, 12);
    offset += image.length;
  });
  return Buffer.concat([directory, ...images]);
}
