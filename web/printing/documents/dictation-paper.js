import { html } from '../../lib/html.js';
import { chunks } from '../../lib/values.js';
import { formatCreatedAt } from '../created-at.js';
import { cleanText, LIMITS, MAX_PAPER_ITEMS } from '../text.js';
import { printDocument, printFooter, printHeader } from './frame.js';
import { qrCode } from './qr-code.js';
import { vocabularyTable, WORD_TABLE_STYLES } from './word-table.js';

/**
 * @typedef {object} PrintedPaper
 * @property {string} [title]
 * @property {string} [bookTitle]
 * @property {string} [filterLabel]
 * @property {string | null} [createdAt]
 * @property {string} [direction]
 * @property {string} [accessUrl]
 * @property {readonly { promptText: string }[]} items
 * @property {string} [themeKey]
 */

/** A page has room for 25 rows of two; a shorter one ends after its last question. */
const ROWS_PER_PAGE = 25;
const BLANK = '_'.repeat(16);
const NAME_LINE = `姓名：${BLANK}\u3000日期：${BLANK}`;

const PAPER_STYLES = html`<style>
  .dictation-page + .dictation-page { break-before: page; }
  .paper-name { margin-top: 3mm; }
  .paper-qr { display: flex; flex: none; align-items: center; margin-left: 4mm; }
  .paper-qr svg { width: 25mm; height: 25mm; }
  /* One character wide, since the PDF renderer knows no vertical writing. */
  .paper-qr p { width: 1.2em; margin-right: 1.5mm; color: var(--dark); font-size: 8pt; line-height: 1.3; }
</style>`;

/** @param {PrintedPaper} paper */
export function dictationDocument(paper) {
  const { items, direction, accessUrl, themeKey } = paper;
  if (items.length > MAX_PAPER_ITEMS) throw new Error(`单份默写卷最多支持 ${MAX_PAPER_ITEMS} 题`);

  const header = paperHeader(paper);
  const qrBlock = accessUrl && html`<div class="paper-qr"><p>扫码查看答案</p>${qrCode(accessUrl)}</div>`;
  const pages = items.length > 0 ? chunks(items, 2 * ROWS_PER_PAGE) : [[]];
  const sections = pages.map(
    (pageItems, index) =>
      html`<section class="dictation-page">
        ${printHeader({ ...header, aside: index === 0 && qrBlock })}
        ${vocabularyTable(pageItems, { blankAnswers: true, direction })}
        ${printFooter(`澜羽默写 · ${index + 1} / ${pages.length}`)}
      </section>`,
  );
  return printDocument(
    { title: header.title, themeKey, styles: [WORD_TABLE_STYLES, PAPER_STYLES] },
    sections,
  );
}

/** @param {PrintedPaper} paper */
function paperHeader(paper) {
  const bookTitle = cleanText(paper.bookTitle, LIMITS.title) || '当前词书';
  const filterLabel = cleanText(paper.filterLabel, LIMITS.rangeLabel) || '当前词汇';
  const createdAt = formatCreatedAt(paper.createdAt);
  return {
    title: cleanText(paper.title, LIMITS.title) || '默写试卷',
    subtitle: `${bookTitle} · ${filterLabel} · 共 ${paper.items.length} 题`,
    more: [
      createdAt && html`<p class="print-subtitle">生成时间：${createdAt}</p>`,
      html`<p class="paper-name">${NAME_LINE}</p>`,
    ],
  };
}
