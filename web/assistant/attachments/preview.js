import { createQueue } from '../../lib/async.js';
import { find } from '../../lib/dom.js';
import { html, paint } from '../../lib/html.js';
import { closeOwnedModal, openModal } from '../../lib/modal.js';
import { openPdf } from '../../lib/pdf.js';
import { clamp } from '../../lib/values.js';
import { button, errorState, loadingState, sheet } from '../../ui/index.js';

/** @import { PdfDocument } from '../../lib/pdf.js' */

const PAGE_WIDTH = { least: 200, most: 900 };
const MOST_PIXEL_RATIO = 2;
const UNOPENABLE = '附件暂时无法打开';

/**
 * @param {AssistantAttachment} attachment
 * @param {{ isCurrent?: () => boolean, onClose?: () => void }} [options]
 */
export function preview(attachment, { isCurrent = () => true, onClose } = {}) {
  const closing = new AbortController();
  const { signal } = closing;
  if (onClose) signal.addEventListener('abort', onClose);
  const modal = openModal(
    sheet({ title: attachment.name, size: 'large', className: 'assistant-preview' }, loadingState()),
    { kind: 'assistant-attachment-preview', onClose: () => closing.abort() },
  );
  const body = find(modal, '.sheet-body');
  const close = () => void closeOwnedModal(modal);

  async function show() {
    if (attachment.kind === 'image') showImage(body, attachment, signal);
    else if (isPdf(attachment) && attachment.file) {
      await showPdf(body, attachment.file, signal).catch(() => showText(body, attachment));
    } else showText(body, attachment);
    if (!isCurrent()) close();
  }

  return { ready: show(), close };
}

/** @param {AssistantAttachment} attachment */
function isPdf({ type, name }) {
  return type === 'application/pdf' || /\.pdf$/i.test(name);
}

/**
 * @param {HTMLElement} body
 * @param {AssistantAttachment} attachment
 */
function showText(body, attachment) {
  const text = attachment.content || attachment.text;
  const caption = isPdf(attachment) && html`<p class="muted small">PDF 提取文本</p>`;
  paint(body, text ? html`${caption}<div class="assistant-text">${text}</div>` : errorState(UNOPENABLE));
}

/**
 * @param {HTMLElement} body
 * @param {AssistantAttachment} attachment
 * @param {AbortSignal} closed
 */
function showImage(body, { name, file, dataUrl }, closed) {
  const fail = () => paint(body, errorState('图片原件暂时无法读取'));
  const address = file ? URL.createObjectURL(file) : dataUrl;
  if (!address) return fail();
  if (file) closed.addEventListener('abort', () => URL.revokeObjectURL(address));
  paint(body, html`<img src="${address}" alt="${name}" />`);
  find(body, 'img').addEventListener('error', fail);
}

/**
 * @param {HTMLElement} body
 * @param {File} file
 * @param {AbortSignal} closed
 */
async function showPdf(body, file, closed) {
  const pdf = await openPdf(file);
  if (closed.aborted) return pdf.destroy();
  closed.addEventListener('abort', () => pdf.destroy());
  paint(
    body,
    html`<div class="assistant-preview-pager">
        ${button('上一页', { size: 'small', attrs: { 'data-turn': 'back' } })}<span role="status"></span>
        ${button('下一页', { size: 'small', attrs: { 'data-turn': 'on' } })}
      </div>
      <canvas></canvas>`,
  );
  const [back, on] = ['back', 'on'].map(
    (turn) => /** @type {HTMLButtonElement} */ (find(body, `[data-turn="${turn}"]`)),
  );
  // A canvas takes one drawing at a time.
  const inTurn = createQueue();
  let shown = 1;

  /** @param {number} number */
  function turnTo(number) {
    shown = number;
    find(body, '[role="status"]').textContent = `${number} / ${pdf.numPages}`;
    [back.disabled, on.disabled] = [number === 1, number === pdf.numPages];
    return inTurn(() => drawPage(pdf, number, find(body, 'canvas'), body.clientWidth));
  }
  const fail = () => paint(body, errorState(UNOPENABLE));
  back.addEventListener('click', () => turnTo(shown - 1).catch(fail));
  on.addEventListener('click', () => turnTo(shown + 1).catch(fail));
  await turnTo(1);
}

/**
 * @param {PdfDocument} pdf
 * @param {number} number
 * @param {HTMLCanvasElement} canvas
 * @param {number} room
 */
async function drawPage(pdf, number, canvas, room) {
  const page = await pdf.getPage(number);
  const width = clamp(room, PAGE_WIDTH.least, PAGE_WIDTH.most);
  const pixels = width * Math.min(devicePixelRatio, MOST_PIXEL_RATIO);
  const viewport = page.getViewport({ scale: pixels / page.getViewport({ scale: 1 }).width });
  Object.assign(canvas, { width: viewport.width, height: viewport.height });
  canvas.style.width = `${width}px`;
  const canvasContext = /** @type {CanvasRenderingContext2D} */ (canvas.getContext('2d'));
  await page.render({ canvasContext, viewport }).promise;
}
