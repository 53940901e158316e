import { errorDetails } from './errors.js';
import { withoutRadicalForms } from './radicals.js';

/** @typedef {typeof import('pdfjs-dist')} PdfEngine */
/** @typedef {import('pdfjs-dist').PDFDocumentProxy} PdfDocument */
/** @typedef {{ str: string, width: number, transform: number[], hasEOL: boolean }} TextItem */

const FOLDER = '/vendor/pdfjs/';
const TOUCHING_EM = 0.15;
/** A font that draws a radical and a character alike often names the radical: "⼀" for "一". */
const KANGXI_RADICALS = /[\u2f00-\u2fd5]/g;

/**
 * Opens a PDF. The caller destroys the document.
 * @param {Blob} file
 * @returns {Promise<PdfDocument>}
 */
export async function openPdf(file) {
  const engine = await loadEngine();
  const task = engine.getDocument({
    data: new Uint8Array(await file.arrayBuffer()),
    cMapUrl: `${FOLDER}cmaps/`,
    cMapPacked: true,
    standardFontDataUrl: `${FOLDER}standard_fonts/`,
    // The file comes from anywhere: none of it may become code or a font of this page.
    isEvalSupported: false,
    disableFontFace: true,
    useWorkerFetch: false,
    stopAtErrors: true,
  });
  try {
    return await task.promise;
  } catch (error) {
    await task.destroy();
    throw unreadable(error);
  }
}

/**
 * The text of each page in turn. Stopping early releases the document as well.
 * @param {Blob} file
 * @returns {AsyncGenerator<string>}
 */
export async function* pdfPageTexts(file) {
  const pdf = await openPdf(file);
  try {
    for (let number = 1; number <= pdf.numPages; number += 1) yield await pageText(pdf, number);
  } finally {
    await pdf.destroy();
  }
}

/**
 * @param {PdfDocument} pdf
 * @param {number} number
 */
async function pageText(pdf, number) {
  try {
    const page = await pdf.getPage(number);
    const { items } = await page.getTextContent();
    page.cleanup();
    return joinTextItems(items.filter((item) => 'str' in item));
  } catch (error) {
    throw unreadable(error);
  }
}

/**
 * Items that touch are parts of one word: many files give every Chinese character or ligature its own. Any other
 * two get a blank, so that the gap between two columns comes out as several.
 * @param {TextItem[]} items
 */
export function joinTextItems(items) {
  const pieces = items.map((item, index) => {
    if (item.hasEOL) return `${item.str}\n`;
    return touches(item, items[index + 1]) ? item.str : `${item.str} `;
  });
  return withoutRadicalForms(pieces.join('').replace(KANGXI_RADICALS, (radical) => radical.normalize('NFKC')))
    .replace(/[ \t]+\n/g, '\n')
    .trim();
}

/**
 * @param {TextItem} item
 * @param {TextItem | undefined} next
 */
function touches({ str, width, transform: [scaleX, skewY, , , x] }, next) {
  const em = Math.hypot(scaleX, skewY);
  const isWideGap = str.trim() === '' && width > em;
  if (!next || isWideGap) return false;
  // Chinese punctuation is set overlapping.
  const gap = next.transform[4] - x - width;
  return gap > -em && gap < TOUCHING_EM * em;
}

/** @returns {Promise<PdfEngine>} */
async function loadEngine() {
  try {
    // The browser remembers a failed import for good, so a second try needs another address.
    /** @type {PdfEngine} */
    const engine = await importModule(`${FOLDER}pdf.mjs`).catch(() =>
      importModule(`${FOLDER}pdf.mjs?retry=${Date.now()}`),
    );
    engine.GlobalWorkerOptions.workerSrc = `${FOLDER}pdf.worker.mjs`;
    return engine;
  } catch (cause) {
    throw new Error('PDF 读取模块未加载，请重新打开软件后重试', { cause });
  }
}

/** @param {string} address */
function importModule(address) {
  return import(address);
}

/** @param {unknown} cause */
function unreadable(cause) {
  const message =
    errorDetails(cause).name === 'PasswordException'
      ? 'PDF 已加密，请先解除密码后重新导入'
      : 'PDF 已损坏或格式不受支持，请换一个文件或直接粘贴文字';
  return new Error(message, { cause });
}
