// From study items to the questions of a paper.
import { contentTypeOf, keyOf, studyItemCacheKey, wordIdOf } from '../lib/items.js';
import { plainMeaning } from '../lib/meanings.js';
import { normalizeThemeKey } from '../lib/settings.js';
import { oneOf } from '../lib/values.js';
import { isSafeAccessUrl } from './answer-address.js';
import { normalizeCreatedAt } from './created-at.js';
import { DIRECTION_LABELS, isKnown } from './labels.js';
import { cleanText, LIMITS, MAX_PAPER_ITEMS } from './text.js';

/** @import { ItemLike } from '../lib/items.js' */

/**
 * @typedef {object} PaperOptions
 * @property {boolean} [offline]
 * @property {string} title
 * @property {string | null} [createdAt]
 * @property {string} bookTitle
 * @property {string} filterLabel
 * @property {string} [direction]
 * @property {string} [answerPolicy]
 * @property {string | null} [scheduledOpenAt]
 * @property {string} [themeKey]
 * @property {string} [accessUrl]
 * @property {readonly { prompt_text: string }[]} items
 */

/**
 * An item's two sides as they are printed: a paper has no badge for a rare sense.
 * @param {ItemLike} item
 */
export function sidesOf(item) {
  return {
    word: cleanText(item?.rawWord || item?.word || item?.display, LIMITS.word),
    meaning: cleanText(
      plainMeaning(item?.userMeaningZh || item?.meaning || item?.meaning_zh),
      LIMITS.meaning,
    ),
  };
}

/**
 * @param {ItemLike} item
 * @param {string} direction
 */
export function questionOf(item, direction) {
  const { word, meaning } = sidesOf(item);
  const [prompt, answer] = direction === 'zh_to_en' ? [meaning, word] : [word, meaning];
  return { prompt_text: prompt, answer_text: answer, meaning_snapshot: meaning, display_text: '' };
}

/** @param {ItemLike} item */
function serverIdOf(item) {
  if (item?.userEntryId) return { user_entry_id: cleanText(item.userEntryId, LIMITS.id) };
  const wordId = contentTypeOf(item) === 'word' && wordIdOf(item);
  return wordId ? { word_id: cleanText(wordId, LIMITS.id) } : null;
}

/**
 * Whether an online paper can ask it. An official phrase is one that cannot be asked.
 * @param {ItemLike} item
 */
export function isSupportedItem(item) {
  const { word, meaning } = sidesOf(item);
  return Boolean(word && meaning && serverIdOf(item));
}

/**
 * @param {readonly ItemLike[]} items
 * @param {string} direction
 */
export function buildPaperItems(items, direction) {
  if (!isKnown(DIRECTION_LABELS, direction)) throw new Error('请选择有效的出题方向');
  if (items.length === 0) throw new Error('当前范围没有可出题的词汇');
  if (items.length > MAX_PAPER_ITEMS) throw new Error(`单份默写卷最多支持 ${MAX_PAPER_ITEMS} 题`);
  return items.map((item, index) => {
    if (!isSupportedItem(item)) throw new Error(`第 ${index + 1} 项暂不支持生成联网默写卷`);
    return { ...serverIdOf(item), ...questionOf(item, direction) };
  });
}

/**
 * What a paper is printed from. It holds no answer and no id.
 * @param {PaperOptions} options
 */
export function nativePayload(options) {
  const { accessUrl = '', answerPolicy, direction } = options;
  const offline = Boolean(options.offline) && !accessUrl;
  if (!offline && !isSafeAccessUrl(accessUrl)) throw new Error('答案页地址不安全');
  const items = options.items.map((item, index) => ({
    sortOrder: index + 1,
    promptText: cleanText(item.prompt_text, LIMITS.meaning),
  }));
  if (items.length === 0 || items.some(({ promptText }) => !promptText)) throw new Error('默写题目不可为空');
  return {
    schemaVersion: 1,
    offline,
    title: cleanText(options.title, LIMITS.title),
    createdAt: normalizeCreatedAt(options.createdAt),
    bookTitle: cleanText(options.bookTitle, LIMITS.title),
    filterLabel: cleanText(options.filterLabel, LIMITS.rangeLabel),
    direction: oneOf(direction, ['zh_to_en'], 'en_to_zh'),
    answerPolicy: oneOf(answerPolicy, ['scheduled', 'manual'], 'immediate'),
    scheduledOpenAt: options.scheduledOpenAt ?? null,
    themeKey: normalizeThemeKey(options.themeKey),
    accessUrl,
    items,
  };
}

/** @param {ItemLike} item */
export function selectionIdentity(item) {
  const { word, meaning } = sidesOf(item);
  return studyItemCacheKey(item) || `${contentTypeOf(item)}:text:${keyOf(word)}\0${meaning}`;
}

/**
 * Today's new items in the book's order, then those that came from elsewhere.
 * @template {ItemLike} Item
 * @param {readonly Item[]} bookItems
 * @param {readonly Item[]} learnedToday
 * @param {readonly Item[]} stillWaiting
 */
export function buildDailyNewSelection(bookItems, learnedToday, stillWaiting) {
  const wanted = new Map([...learnedToday, ...stillWaiting].map((item) => [selectionIdentity(item), item]));
  const inBook = bookItems.filter((item) => wanted.delete(selectionIdentity(item)));
  return [...inBook, ...wanted.values()];
}
