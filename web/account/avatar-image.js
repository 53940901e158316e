import { clamp } from '../lib/values.js';

const KIB = 1024;
export const MAX_INPUT_BYTES = 15 * KIB * KIB;
export const MAX_OUTPUT_BYTES = KIB * KIB;
export const TARGET_OUTPUT_BYTES = 960 * KIB;
export const OUTPUT_MIME_TYPE = 'image/jpeg';
export const INPUT_MIME_TYPES = ['image/jpeg', 'image/png', 'image/webp'];

const LONG_SIDE = { usual: 1024, least: 256, most: 1600 };
const QUALITIES = [0.9, 0.82, 0.74, 0.66, 0.58, 0.5, 0.42, 0.34];
const SIZE_PASSES = 6;
const SHRINK_FACTOR = 0.82;
const SHORTEST_SHRUNK_SIDE = 128;

/** @typedef {{ width: number, height: number }} Size */

/**
 * @param {Blob | null | undefined} file
 * @returns {Blob}
 */
export function validateAvatarSource(file) {
  if (!file) throw new Error('请选择头像');
  if (!INPUT_MIME_TYPES.includes(file.type)) throw new Error('仅支持 JPG、PNG 或 WebP 图片');
  if (!(file.size > 0)) throw new Error('图片文件无效');
  if (file.size > MAX_INPUT_BYTES) throw new Error('头像原图不能超过 15MB');
  return file;
}

/**
 * @param {Blob | null | undefined} file
 * @param {{ maxDimension?: number }} [options]
 */
export async function compressAvatar(file, { maxDimension } = {}) {
  const source = validateAvatarSource(file);
  const image = await decode(source);
  try {
    if (!image.width || !image.height) throw new Error('图片尺寸无效');
    const longSide = clamp(maxDimension || LONG_SIDE.usual, LONG_SIDE.least, LONG_SIDE.most);
    const { blob, width, height } = await smallEnoughJpeg(image, fitted(image, longSide));
    return {
      blob,
      sourceBytes: source.size,
      outputBytes: blob.size,
      width,
      height,
      mimeType: OUTPUT_MIME_TYPE,
    };
  } finally {
    if ('close' in image) image.close();
  }
}

/** @param {Blob} file */
async function decode(file) {
  try {
    // A bitmap follows the photo's own orientation by default; older engines refuse to be told so.
    return await createImageBitmap(file);
  } catch {
    return decodeWithElement(file);
  }
}

/** @param {Blob} file */
async function decodeWithElement(file) {
  const image = new Image();
  image.src = URL.createObjectURL(file);
  try {
    await image.decode();
    return image;
  } catch {
    throw new Error('图片无法读取，请换一张重试');
  } finally {
    URL.revokeObjectURL(image.src);
  }
}

/**
 * @param {Size} size
 * @param {number} longSide
 */
function fitted({ width, height }, longSide) {
  const scale = Math.min(1, longSide / Math.max(width, height));
  return { width: Math.max(1, Math.round(width * scale)), height: Math.max(1, Math.round(height * scale)) };
}

/**
 * @param {CanvasImageSource} image
 * @param {Size} size
 */
async function smallEnoughJpeg(image, size) {
  /** @type {(Size & { blob: Blob }) | undefined} */
  let smallest;
  for (let pass = 0; pass < SIZE_PASSES; pass += 1) {
    const canvas = drawOnWhite(image, size);
    for (const quality of QUALITIES) {
      const result = { ...size, blob: await encode(canvas, quality) };
      if (result.blob.size <= TARGET_OUTPUT_BYTES) return result;
      if (!smallest || result.blob.size < smallest.blob.size) smallest = result;
    }
    size = { width: shrunk(size.width), height: shrunk(size.height) };
  }
  if (smallest && smallest.blob.size < MAX_OUTPUT_BYTES) return smallest;
  throw new Error('图片压缩后仍超过 1MB，请换一张重试');
}

/** @param {number} side */
function shrunk(side) {
  return Math.max(SHORTEST_SHRUNK_SIDE, Math.round(side * SHRINK_FACTOR));
}

/**
 * JPEG has no transparency, and would turn it black.
 * @param {CanvasImageSource} image
 * @param {Size} size
 */
function drawOnWhite(image, { width, height }) {
  const canvas = Object.assign(document.createElement('canvas'), { width, height });
  const context = canvas.getContext('2d', { alpha: false });
  if (!context) throw new Error('当前设备无法处理图片');
  context.fillStyle = '#fff';
  context.fillRect(0, 0, width, height);
  context.imageSmoothingQuality = 'high';
  context.drawImage(image, 0, 0, width, height);
  return canvas;
}

/**
 * @param {HTMLCanvasElement} canvas
 * @param {number} quality
 */
async function encode(canvas, quality) {
  /** @type {Blob | null} */
  const blob = await new Promise((resolve) => canvas.toBlob(resolve, OUTPUT_MIME_TYPE, quality));
  if (!blob?.size) throw new Error('头像压缩失败');
  return blob;
}
