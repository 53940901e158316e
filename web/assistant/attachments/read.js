import { randomEventId } from '../../lib/ids.js';

export const MAX_IMAGE_FILE_BYTES = 15 * 1024 * 1024;
export const MAX_IMAGE_PIXELS = 80_000_000;
export const MAX_INLINE_IMAGE_BYTES = 160_000;
export const MAX_IMAGE_SIDE = 1600;
export const IMAGE_TYPES = ['image/jpeg', 'image/png', 'image/webp'];

const LONGEST_NAME = 120;
const QUALITY = { first: 0.86, later: 0.72 };
const SHRINK = 0.75;
const MOST_ENCODINGS = 9;
const JPEG_PREFIX = 'data:image/jpeg;base64,';

/**
 * @typedef {object} ReadOptions
 * @property {(file: File) => Promise<{ text: string }>} [readTextFile]
 * @property {() => string} [randomId]
 */

/**
 * @param {File} file
 * @param {ReadOptions} [options]
 * @returns {Promise<AssistantAttachment>}
 */
export async function read(file, { readTextFile, randomId = randomEventId } = {}) {
  const name = [...file.name.replace(/[\r\n\t]/g, ' ')].slice(0, LONGEST_NAME).join('') || '附件';
  const isImage = IMAGE_TYPES.includes(file.type) || /\.(?:jpe?g|png|webp)$/i.test(file.name);
  if (!isImage && file.type.startsWith('image/'))
    throw new Error('图片格式不受支持，请选择 JPG、PNG 或 WebP');
  const material = isImage ? await readImage(file) : await readDocument(file, readTextFile);
  // A chosen file is only a path. Were it moved or changed later, every checkpoint that holds it would fail.
  const copy = new File([await file.arrayBuffer()], name, { type: file.type });
  return { id: randomId(), name, ...material, file: copy };
}

/**
 * @param {File} file
 * @param {ReadOptions['readTextFile']} readTextFile
 */
async function readDocument(file, readTextFile) {
  if (!readTextFile) throw new Error('附件读取模块未加载，请重新打开软件后重试');
  const { text } = await readTextFile(file);
  if (!text.trim()) throw new Error('文件中没有可读取的文字');
  const type = file.type || (/\.pdf$/i.test(file.name) ? 'application/pdf' : 'text/plain');
  return { type, kind: /** @type {const} */ ('document'), content: text };
}

/**
 * Always encodes anew, which also drops what a camera has recorded, such as the place.
 * @param {File} file
 */
async function readImage(file) {
  if (file.size > MAX_IMAGE_FILE_BYTES) throw new Error('图片文件过大，最大支持 15 MB');
  const image = await loadImage(file);
  if (image.width * image.height > MAX_IMAGE_PIXELS) throw new Error('图片尺寸过大，最高支持约 8,000 万像素');

  const fitting = Math.min(1, MAX_IMAGE_SIDE / Math.max(image.width, image.height));
  for (let attempt = 0; attempt < MOST_ENCODINGS; attempt += 1) {
    const dataUrl = encode(image, fitting * SHRINK ** attempt, attempt ? QUALITY.later : QUALITY.first);
    if (atob(dataUrl.slice(JPEG_PREFIX.length)).length > MAX_INLINE_IMAGE_BYTES) continue;
    return { type: 'image/jpeg', kind: /** @type {const} */ ('image'), dataUrl };
  }
  throw new Error('图片过大，请缩小后重试');
}

/**
 * An image element knows its size, as oriented, before the pixels are decoded.
 * @param {File} file
 * @returns {Promise<HTMLImageElement>}
 */
function loadImage(file) {
  const src = URL.createObjectURL(file);
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error('图片已损坏或格式不受支持'));
    image.src = src;
  }).finally(() => URL.revokeObjectURL(src));
}

/**
 * @param {HTMLImageElement} image
 * @param {number} scale
 * @param {number} quality
 */
function encode(image, scale, quality) {
  const [width, height] = [image.width, image.height].map((side) => Math.max(1, Math.round(side * scale)));
  const canvas = Object.assign(document.createElement('canvas'), { width, height });
  const context = canvas.getContext('2d');
  if (!context) throw new Error('当前设备无法读取图片');
  context.fillStyle = 'white';
  context.fillRect(0, 0, width, height);
  context.imageSmoothingQuality = 'high';
  context.drawImage(image, 0, 0, width, height);
  return canvas.toDataURL('image/jpeg', quality);
}
