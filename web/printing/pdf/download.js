import { MINUTE_MS } from '../../lib/dates.js';
import { saveFile } from '../../lib/dom.js';
import { createElement, html } from '../../lib/html.js';
import { loadHtmlRenderer } from '../../lib/html-renderer.js';
import { FONT_FACES, FONT_FAMILY } from '../fonts.js';
import { writeDocument } from '../write-document.js';
import { pdfFile } from './file.js';
import { paginate } from './pages.js';

/** @import { HtmlRenderer } from '../../lib/html-renderer.js' */

// A4 at 96 pixels per inch.
const WINDOW_WIDTH = 794;
const WINDOW_HEIGHT = 1123;
const SCALE = 2;
const JPEG_QUALITY = 0.96;

const PAGE_STYLES = html`<style>
  html, body, .dictation-page { width: 186mm; margin: 0; padding: 0; background: #fff; }
  body { font-family: ${FONT_FAMILY}, 'Microsoft YaHei', sans-serif; }
</style>`;

/** @type {FontFace[] | undefined} */
let loadedFonts;

/**
 * Saves a print document as a PDF of page pictures, without a dialog.
 * @param {string} source a document of `LumaquillWebPrint`
 * @param {string} filename
 * @param {{ isCurrent?: () => boolean }} [options]
 * @returns {Promise<boolean>} false when the request went stale, and no file was written
 */
export async function download(source, filename, { isCurrent = () => true } = {}) {
  const [renderer, fonts] = await Promise.all([loadHtmlRenderer(), loadFonts()]).catch((cause) => {
    throw new Error('PDF 组件读取失败，请重试', { cause });
  });
  const frame = document.body.appendChild(hiddenFrame());
  try {
    const printed = /** @type {Document} */ (frame.contentDocument);
    writeDocument(printed, source);
    printed.head.append(createElement(PAGE_STYLES));
    addFonts(printed, fonts);

    const images = [];
    for (const page of paginate(printed)) {
      if (!isCurrent()) return false;
      images.push(await takeJpeg(await draw(renderer, page, fonts)));
    }
    if (!isCurrent()) return false;
    const file = pdfFile(images);
    return saveFile(filename, file.type, file, MINUTE_MS);
  } finally {
    frame.remove();
  }
}

function hiddenFrame() {
  const style = `position: fixed; top: 0; left: -${2 * WINDOW_WIDTH}px; border: 0; visibility: hidden`;
  const frame = html`<iframe width="${WINDOW_WIDTH}" height="${WINDOW_HEIGHT}" style="${style}"></iframe>`;
  return /** @type {HTMLIFrameElement} */ (createElement(frame));
}

/** Text is laid out in the renderer's copy of the frame but drawn on a canvas of this page: all share the faces. */
async function loadFonts() {
  loadedFonts ??= await Promise.all(
    FONT_FACES.map(({ file, ...range }) => new FontFace(FONT_FAMILY, `url(/fonts/${file})`, range).load()),
  );
  addFonts(document, loadedFonts);
  return loadedFonts;
}

/**
 * @param {Document} target
 * @param {FontFace[]} fonts
 */
function addFonts(target, fonts) {
  for (const font of fonts) target.fonts.add(font);
}

/**
 * @param {HtmlRenderer} renderer
 * @param {import('./pages.js').Page} page
 * @param {FontFace[]} fonts
 */
function draw(renderer, { element, top, height, leftOut }, fonts) {
  return renderer(element, {
    y: top,
    width: element.offsetWidth,
    height,
    scale: SCALE,
    backgroundColor: '#fff',
    windowWidth: WINDOW_WIDTH,
    windowHeight: WINDOW_HEIGHT,
    logging: false,
    ignoreElements: (candidate) => leftOut.has(candidate),
    onclone: (copy) => addFonts(copy, fonts),
  });
}

/**
 * Empties the canvas afterwards, so that only one page is ever held as pixels.
 * @param {HTMLCanvasElement} canvas
 */
async function takeJpeg(canvas) {
  const { width, height } = canvas;
  /** @type {Blob | null} */
  const jpeg = await new Promise((resolve) => canvas.toBlob(resolve, 'image/jpeg', JPEG_QUALITY));
  canvas.width = canvas.height = 1;
  if (!jpeg) throw new Error('PDF 页面生成失败');
  return { bytes: new Uint8Array(await jpeg.arrayBuffer()), width, height };
}
