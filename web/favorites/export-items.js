// A book's favourites as the entries of a word book or a dictation. A favourite keeps little of its word, so
// the rest is gathered from whatever knows it; a source that fails only leaves a gap.
import { warn } from '../lib/errors.js';
import { keyOf } from '../lib/items.js';

/** @import { Row } from '../backend/library/types.js' */
/** @import { PersonalWordbookItem } from './books.js' */
/** @typedef {Pick<App, 'cloud' | 'book' | 'studyItems' | 'getState'>} ExportSources */

/**
 * @typedef {object} ExportItem
 * @property {PersonalWordbookItem} favorite
 * @property {string} inputText
 * @property {string} normalizedText
 * @property {'word' | 'phrase'} lexicalType
 * @property {string} meaningZh
 * @property {string | null} wordId
 * @property {string | null} phraseId
 * @property {Row | null} match a row of the match preview
 */

/**
 * @param {ExportSources} sources
 * @param {PersonalWordbookItem[]} favorites
 * @param {{ forWordbook?: boolean }} [options] a word book has each text once, and needs every entry matched
 * @returns {Promise<ExportItem[]>}
 */
export async function readPersonalWordbookExportItems(sources, favorites, { forWordbook = false } = {}) {
  const { cloud } = sources;
  const knownMeaning = knownMeanings(sources);
  const all = favorites
    .map((favorite) => exportItemOf(favorite, knownMeaning))
    .filter((item) => item.inputText);
  const items = forWordbook ? withoutRepeats(all) : all;
  const bare = items.filter((item) => !item.meaningZh);
  const hasId = (/** @type {ExportItem} */ item) => item.wordId || item.phraseId || item.favorite.userEntryId;

  const [official, own, matches] = await Promise.all([
    readOfficialMeanings(cloud, bare),
    readOwnMeanings(cloud, bare),
    readMatches(cloud, forWordbook ? items : items.filter((item) => !item.meaningZh || !hasId(item))),
  ]);
  for (const item of items) {
    item.meaningZh ||= official.get(item.wordId ?? item.phraseId) || own.get(item.favorite.userEntryId) || '';
    applyMatch(item, matches.get(item.normalizedText));
  }

  const newlyMatched = items.filter(
    (item) => !item.meaningZh && !item.favorite.wordId && !item.favorite.phraseId,
  );
  const late = await readOfficialMeanings(cloud, newlyMatched);
  for (const item of newlyMatched) item.meaningZh = late.get(item.wordId ?? item.phraseId) ?? '';
  return items;
}

/** @param {string} text */
const tidy = (text) => text.normalize('NFKC').trim().replace(/\s+/g, ' ');

/**
 * @param {PersonalWordbookItem} favorite
 * @param {(favorite: PersonalWordbookItem) => string} knownMeaning
 * @returns {ExportItem}
 */
function exportItemOf(favorite, knownMeaning) {
  const inputText = tidy(favorite.display_text);
  return {
    favorite,
    inputText,
    normalizedText: keyOf(inputText),
    lexicalType: favorite.contentType === 'phrase' || inputText.includes(' ') ? 'phrase' : 'word',
    meaningZh: favorite.meaningZh.trim() || knownMeaning(favorite),
    wordId: favorite.wordId,
    phraseId: favorite.phraseId,
    match: null,
  };
}

/** @param {ExportItem[]} items */
function withoutRepeats(items) {
  const seen = new Set();
  return items.filter(({ normalizedText }) => !seen.has(normalizedText) && seen.add(normalizedText));
}

/**
 * What the page knows without a request.
 * @param {ExportSources} sources
 * @returns {(favorite: PersonalWordbookItem) => string}
 */
function knownMeanings({ book, studyItems, getState }) {
  const { words, phrases, unmatched } = getState().marks;
  /** @type {Map<string, string>} By id, and by text. */
  const marked = new Map();
  for (const [id, { displayText, meaningZh }] of [words, phrases, unmatched].flatMap(Object.entries)) {
    if (meaningZh) marked.set(id, meaningZh).set(keyOf(displayText), meaningZh);
  }
  return ({ contentType, contentId, displayText }) =>
    studyItems.currentStudyContentByIdentity(contentType, contentId)?.meaning ||
    book.itemByText(displayText)?.meaning ||
    (marked.get(contentId) ?? marked.get(keyOf(displayText)) ?? '');
}

/**
 * @param {App['cloud']} cloud
 * @param {ExportItem[]} items
 * @returns {Promise<Map<string | null, string>>}
 */
async function readOfficialMeanings(cloud, items) {
  const wordIds = items.flatMap(({ wordId }) => wordId ?? []);
  const phraseIds = items.flatMap(({ phraseId }) => phraseId ?? []);
  const found = await cloud
    .getLearningItemsByIds(wordIds, phraseIds)
    .catch(warn('Meanings could not be read'));
  const rows = found ? [...found.words, ...found.phrases] : [];
  return new Map(rows.map((row) => [row.phrase_id ?? row.word_id, row.raw_meaning ?? row.meaning_zh]));
}

/**
 * @param {App['cloud']} cloud
 * @param {ExportItem[]} items
 * @returns {Promise<Map<string | null, string>>}
 */
async function readOwnMeanings(cloud, items) {
  const ids = items.flatMap(({ favorite }) => favorite.userEntryId ?? []);
  const rows = await cloud.getUnmatchedLearningItemsByIds(ids).catch(warn('Own entries could not be read'));
  return new Map(rows?.map((row) => [row.user_entry_id, row.meaning_zh]));
}

/**
 * @param {App['cloud']} cloud
 * @param {ExportItem[]} items
 * @returns {Promise<Map<string, Row>>} by normalised text
 */
async function readMatches(cloud, items) {
  if (items.length === 0) return new Map();
  const inputs = items.map((item) => ({ input_text: item.inputText, lexical_type: item.lexicalType }));
  const answer = await cloud
    .previewUserVocabularyMatches(inputs)
    .catch(warn('Favorites could not be matched'));
  /** @type {Row[]} */
  const rows = Array.isArray(answer) ? answer : (answer?.items ?? answer?.results ?? []);
  return new Map(rows.map((row) => [keyOf(row.input_text), row]));
}

/**
 * @param {ExportItem} item
 * @param {Row | undefined} row
 */
function applyMatch(item, row) {
  const isMatched = Boolean(row?.matched_word_id || row?.matched_phrase_id);
  const hasOwnId = Boolean(item.wordId || item.phraseId);
  item.match = hasOwnId && !isMatched ? matchToOwnId(item, row) : (row ?? null);
  item.meaningZh ||= item.match?.official_meaning_zh ?? '';
  if (hasOwnId) return;
  item.wordId = row?.matched_word_id ?? null;
  item.phraseId = row?.matched_phrase_id ?? null;
}

/**
 * The favourite knows its word even where its text alone does not find it.
 * @param {ExportItem} item
 * @param {Row | undefined} row
 */
function matchToOwnId({ inputText, meaningZh, wordId, phraseId }, row) {
  return {
    ...row,
    match_status: wordId ? 'exact' : 'phrase',
    match_confidence: 1,
    matched_word_id: wordId,
    matched_phrase_id: phraseId,
    matched_display: inputText,
    official_meaning_zh: meaningZh,
  };
}
