import { cleanText, LIMITS, MAX_LIST_ITEMS } from '../text.js';
import { printDocument, printFooter, printHeader } from './frame.js';
import { vocabularyTable, WORD_TABLE_STYLES } from './word-table.js';

/**
 * @typedef {object} WordList
 * @property {string} [title]
 * @property {string} [label]
 * @property {readonly { word: string, meaning: string }[]} items
 * @property {string} [themeKey]
 */

/** @param {WordList} list */
export function vocabularyDocument({ items, themeKey, ...list }) {
  // Cutting the list short would look like a complete export.
  if (items.length > MAX_LIST_ITEMS) {
    throw new Error(`单份词表最多支持 ${MAX_LIST_ITEMS} 项，请缩小范围或导出 CSV`);
  }
  const title = cleanText(list.title, LIMITS.title) || '澜羽词汇';
  const subtitle = [cleanText(list.label, LIMITS.title), `共 ${items.length} 项`].filter(Boolean).join(' · ');
  return printDocument(
    { title, themeKey, styles: [WORD_TABLE_STYLES] },
    printHeader({ title, subtitle }),
    vocabularyTable(items),
    printFooter(new Date().toLocaleDateString('zh-CN')),
  );
}
