// What an article looks like in the store, whoever wrote it.
import { errorWith } from '../../lib/errors.js';
import { deepClone, isRecord, oneOf, unique } from '../../lib/values.js';
import { chapterIdAt, collapseSpace, cut, isFilled, trimmed } from '../text.js';

/** @typedef {Record<string, any>} Input */
/** @typedef {{ crypto?: Partial<Crypto>, now?: () => number }} Environment */

export const LONGEST = Object.freeze({
  id: 100,
  owner: 80,
  title: 80,
  author: 80,
  excerpt: 180,
  word: 100,
  level: 30,
  provider: 30,
  model: 80,
  sourceName: 120,
});
const MOST_WORDS = 200;
/** Enough of a long text for its excerpt. */
const EXCERPT_SOURCE_LENGTH = 4000;
const LANGUAGES = /** @type {const} */ (['en', 'zh']);
const SOURCE_TYPES = /** @type {const} */ (['ai', 'curated', 'imported', 'manual']);

/**
 * The learner's own articles, the only ones that tools may see.
 * @param {{ sourceType?: string }} article
 */
export function isPersonal({ sourceType }) {
  return sourceType === 'manual' || sourceType === 'imported';
}

/**
 * @param {Input} input
 * @param {string} ownerId
 * @param {Environment} [environment]
 * @returns {ArticleRecord}
 */
export function normalizeArticle(input, ownerId, { crypto, now = Date.now } = {}) {
  const owner = requireOwner(ownerId);
  const text = sectionText(input ?? {});
  if (!text.content) throw invalid('文章内容不能为空');
  const time = now();
  const words = unique(listOf(input.words).map((word) => cut(word, LONGEST.word)))
    .filter(Boolean)
    .slice(0, MOST_WORDS);
  const favorite = Boolean(input.favorite || input.isFavorite);
  const excerpt = trimmed(input.excerpt) || collapseSpace(text.content.slice(0, EXCERPT_SOURCE_LENGTH));
  return {
    id: cut(input.id, LONGEST.id) || newArticleId(crypto, time),
    ownerId: owner,
    sourceType: oneOf(input.sourceType, SOURCE_TYPES, 'manual'),
    title: cut(input.title, LONGEST.title) || deriveTitle(text.content, words),
    author: cut(input.author, LONGEST.author),
    ...text,
    chapters: normalizeChapters(input.chapters),
    vocabularyNotes: deepClone(
      listOf(input.vocabularyNotes).filter((note) => typeof note === 'string' || isRecord(note)),
    ),
    excerpt: cut(excerpt, LONGEST.excerpt),
    words,
    level: cut(input.level, LONGEST.level),
    ...madeBy(input),
    sourceName: cut(input.sourceName, LONGEST.sourceName),
    favorite,
    favoriteAt: favorite ? timeOr(input.favoriteAt, time) : null,
    createdAt: timeOr(input.createdAt, time),
    updatedAt: timeOr(input.updatedAt, time),
    revision: isRevision(input.revision) ? input.revision : 0,
  };
}

/**
 * @param {string} content
 * @param {string[]} [words]
 */
export function deriveTitle(content, words = []) {
  const [firstLine] = trimmed(content).split(/[\r\n]/, 1);
  const bare = firstLine
    .replace(/^#{1,6}\s*/, '')
    .replace(/^title:\s*/i, '')
    .trim()
    .replace(/^[*_`]+|[*_`]+$/g, '');
  const fallback = words.length > 0 ? `单词记忆故事 · ${words.slice(0, 3).join('、')}` : '未命名文章';
  return cut(bare, LONGEST.title) || fallback;
}

/**
 * @param {unknown} value
 * @returns {value is number}
 */
export function isRevision(value) {
  return Number.isSafeInteger(value) && Number(value) >= 0;
}

/** @param {unknown} ownerId */
export function requireOwner(ownerId, message = '文章需要归属当前账号') {
  const owner = cut(ownerId, LONGEST.owner);
  if (!owner) throw new Error(message);
  return owner;
}

/** @param {string} message */
export function invalid(message) {
  return errorWith(message, { code: 'INVALID_INPUT' });
}

/**
 * @param {unknown} pairs
 * @returns {TextPair[]}
 */
export function normalizePairs(pairs) {
  return listOf(pairs)
    .map((pair) => ({ en: pair?.en ?? pair?.english, zh: pair?.zh ?? pair?.chinese }))
    .filter(({ en, zh }) => typeof en === 'string' && typeof zh === 'string');
}

/**
 * @param {Input} input
 * @returns {Omit<ArticleSection, 'id' | 'title'>}
 */
function sectionText(input) {
  return {
    content: trimmed(input.content),
    translation: trimmed(input.translation),
    sourceLanguage: oneOf(input.sourceLanguage, LANGUAGES, ''),
    translatedFromLanguage: oneOf(input.translatedFromLanguage, LANGUAGES, ''),
    translationBatches: listOf(input.translationBatches).filter(isBatch).map(normalizeBatch),
    sentencePairs: normalizePairs(input.sentencePairs),
    paragraphPairs: normalizePairs(input.paragraphPairs),
    sentenceTranslations: normalizeSentenceTranslations(input.sentenceTranslations),
    translationOperationId: cut(input.translationOperationId, LONGEST.id),
    translationProvider: cut(input.translationProvider, LONGEST.provider),
    translationModel: cut(input.translationModel, LONGEST.model),
  };
}

/** @param {unknown} inputs */
function normalizeChapters(inputs) {
  const chapters = listOf(inputs).map((input, index) => {
    if (!isRecord(input)) throw invalid(`第 ${index + 1} 章格式无效`);
    const title = trimmed(input.title);
    if (!title) throw invalid(`第 ${index + 1} 章标题不能为空`);
    const text = sectionText(input);
    if (!text.content) throw invalid(`“${title}”没有正文，请补充内容`);
    return { id: cut(input.id, LONGEST.id) || chapterIdAt(index), title, ...text };
  });
  if (new Set(chapters.map(({ id }) => id)).size < chapters.length) {
    throw invalid('章节编号重复，请重新导入文章');
  }
  return chapters;
}

/** @param {Input | undefined} batch */
function isBatch(batch) {
  return isFilled(batch?.source) && isFilled(batch.operationId) && LANGUAGES.includes(batch.targetLanguage);
}

/**
 * @param {Input} batch
 * @returns {TranslationBatch}
 */
function normalizeBatch(batch) {
  return {
    source: batch.source,
    targetLanguage: batch.targetLanguage,
    operationId: cut(batch.operationId, LONGEST.id),
    content: trimmed(batch.content),
    alignment: oneOf(batch.alignment, ['sentence-v1'], ''),
    lineBreaks: batch.lineBreaks === true,
    sentencePairs: normalizePairs(batch.sentencePairs),
    paragraphPairs: normalizePairs(batch.paragraphPairs),
    ...madeBy(batch),
  };
}

/**
 * @param {unknown} entries
 * @returns {Record<string, SentenceTranslation>}
 */
function normalizeSentenceTranslations(entries) {
  return Object.fromEntries(
    Object.entries(isRecord(entries) ? entries : {})
      .filter(([, entry]) => typeof entry?.en === 'string')
      .map(([key, entry]) => [
        key,
        {
          en: entry.en,
          zh: trimmed(entry.zh),
          operationId: cut(entry.operationId, LONGEST.id),
          ...madeBy(entry),
        },
      ]),
  );
}

/** @param {Input} input */
function madeBy({ provider, model }) {
  return { provider: cut(provider, LONGEST.provider), model: cut(model, LONGEST.model) };
}

/**
 * @param {Environment['crypto']} crypto
 * @param {number} time
 */
function newArticleId(crypto, time) {
  const randomDigit = () => Math.floor(Math.random() * 36).toString(36);
  return crypto?.randomUUID?.() ?? `article-${time}-${Array.from({ length: 10 }, randomDigit).join('')}`;
}

/**
 * @param {unknown} value
 * @param {number} fallback
 */
function timeOr(value, fallback) {
  return Number(value) > 0 && Number.isFinite(Number(value)) ? Number(value) : fallback;
}

/**
 * @param {unknown} value
 * @returns {any[]}
 */
function listOf(value) {
  return Array.isArray(value) ? value : [];
}
