// Reads the text out of a TXT or PDF file.
import { pdfPageTexts } from '../../lib/pdf.js';
import { decodeText } from '../../lib/text-file.js';
import { LONGEST } from '../store/record.js';
import { cut, joinParagraphs, plainLineEnds } from '../text.js';
import { isBilingual } from './bilingual.js';
import { parseImport } from './chapters.js';

export const MAX_TEXT_CHARS = 30_000;

const MIB = 1024 * 1024;
const LARGEST_BYTE_LIMIT = 1024 * MIB;
const DEFAULT_PDF_BYTES = 100 * MIB;
const DEFAULT_TXT_BYTES = 2 * MIB;

/**
 * @param {File | null | undefined} file
 * @param {{ limits?: ArticleLimits }} [options]
 * @returns {Promise<{ text: string, sourceName: string, sourceType: 'text_pdf' | 'txt' }>}
 */
export async function read(file, { limits = {} } = {}) {
  const isPdf = file?.type === 'application/pdf' || /\.pdf$/i.test(file?.name ?? '');
  const isTxt = file?.type === 'text/plain' || /\.txt$/i.test(file?.name ?? '');
  if (!file || !(isPdf || isTxt)) throw new Error('请选择 PDF 或 TXT 文件');

  const maxBytes = isPdf
    ? byteLimit(limits.maxPdfBytes, DEFAULT_PDF_BYTES)
    : byteLimit(limits.maxTxtBytes, DEFAULT_TXT_BYTES);
  if (file.size > maxBytes) {
    throw new Error(`${isPdf ? 'PDF' : 'TXT'} 文件过大，最大支持 ${Number((maxBytes / MIB).toFixed(2))} MB`);
  }

  const maxChars = limits.maxTextChars === -1 ? Infinity : limits.maxTextChars || MAX_TEXT_CHARS;
  const text = isPdf ? await readPdf(file, maxChars) : cleaned(decodeText(await file.arrayBuffer()));
  if (!text) throw new Error('文件中没有可读取的文字');
  checkLength(text, maxChars, isPdf);
  return { text, sourceName: cut(file.name, LONGEST.sourceName), sourceType: isPdf ? 'text_pdf' : 'txt' };
}

/**
 * @param {File} file
 * @param {number} maxChars
 */
async function readPdf(file, maxChars) {
  let text = '';
  for await (const page of pdfPageTexts(file)) {
    text = joinParagraphs([text, cleaned(page)]);
    // Original and translation may each fill the limit. Beyond that, the remaining pages are not worth reading.
    if (text.length > 2 * maxChars) checkLength(text, maxChars, true);
  }
  if (!text) throw new Error('PDF 没有可提取的文字。扫描件可在 Android APP 中识别，或识别后粘贴文字');
  return text;
}

/**
 * @param {string} text
 * @param {number} maxChars
 * @param {boolean} softWraps
 */
function checkLength(text, maxChars, softWraps) {
  if (text.length <= maxChars || isBilingual(text)) return;
  const { content, translation } = parseImport(text, '', { softWraps });
  if (content.length <= maxChars && translation.length <= maxChars) return;
  throw new Error(`文章过长，原文和译文各最多支持 ${maxChars.toLocaleString('en-US')} 个字符，请分篇导入`);
}

/** @param {string} text */
function cleaned(text) {
  return plainLineEnds(text).replaceAll('\0', '').trim();
}

/**
 * @param {number | undefined} bytes
 * @param {number} fallback
 */
function byteLimit(bytes, fallback) {
  return bytes !== undefined && bytes >= 1 && bytes <= LARGEST_BYTE_LIMIT ? bytes : fallback;
}
