// Finds the items of a checkpoint again.
import { errorWith, isDenial } from '../../lib/errors.js';
import { keyOf } from '../../lib/items.js';
import { studyItemsFromRows } from '../../study/library/rows.js';
import { itemKey } from './core/item-keys.js';

/** @typedef {(app: App, missing: AudioItemReference[], book?: AudioBook) => Promise<readonly StudyItem[]>} Source */

/** @type {Source[]} Each is asked for what those before it lack. */
const SOURCES = [fromCurrentBook, fromReferences, fromOwnBooks, fromOfficialBook, fromCache, byIds];

/**
 * All the items or none. The error's `gone` says that asking again will not help, as after a book's deletion.
 * @param {App} app
 * @param {readonly AudioItemReference[]} references
 * @param {AudioBook} [book]
 * @returns {Promise<StudyItem[]>}
 */
export async function restoreAudioTrainingItems(app, references, book) {
  const isSameAccount = app.fence();
  /** @type {Map<string, StudyItem>} */
  const found = new Map();
  let missing = [...references];
  let gone = true;
  for (const source of SOURCES) {
    try {
      for (const item of await source(app, missing, book)) {
        if (!found.has(itemKey(item))) found.set(itemKey(item), item);
      }
    } catch (error) {
      gone &&= isDenial(error);
    }
    if (!isSameAccount()) throw new Error('账号已切换');
    missing = missing.filter(({ key }) => !found.has(key));
    if (!missing.length) return references.flatMap(({ key }) => found.get(key) ?? []);
  }
  throw errorWith('部分训练词条暂不可用，请联网后重试', { gone });
}

/** @param {AudioItemReference} reference */
const isOfficial = ({ contentType, userWordbookId }) => contentType !== 'unmatched' && !userWordbookId;

/** @type {Source} */
async function fromCurrentBook(app) {
  return app.book.words();
}

/** @type {Source} */
async function fromReferences(_app, missing) {
  return missing.flatMap(({ key, word, meaning = '', ...identity }) => {
    const names = { contentId: identity.id, entityType: identity.contentType, normalizedLemma: keyOf(word) };
    return word ? { ...identity, ...names, word, meaning } : [];
  });
}

/** @type {Source} */
async function fromOwnBooks(app, missing) {
  const { cachedItems, readRevision } = app.userWordbooks.revisions;
  const books = new Map(missing.map(({ revisionId, userWordbookId }) => [revisionId, userWordbookId]));
  const lists = [...books].map(async ([revisionId, wordbookId]) => {
    if (!revisionId || !wordbookId) return [];
    return cachedItems(revisionId) ?? (await readRevision(wordbookId, revisionId)).items;
  });
  return (await Promise.all(lists)).flat();
}

/** @type {Source} A word's meaning is its book's, so the book comes before the items by themselves. */
async function fromOfficialBook({ catalog, cloud }, missing, book) {
  const type = book?.contentType === 'phrase' ? 'phrase' : 'word';
  const official = catalog.books(type).find(({ code }) => code === book?.code);
  if (!official || !missing.some(isOfficial)) return [];
  const rows = await (type === 'phrase'
    ? cloud.getPhraseBookEntries(official)
    : cloud.getWordbookEntries(official));
  return studyItemsFromRows(type, rows, official);
}

/** @type {Source} */
async function fromCache({ studyItems }, missing) {
  const entries = missing.filter(isOfficial).map(({ key, contentType, id }) => {
    const record = LumaquillLearningEngine.normalizeProgress({ contentType, contentId: id });
    return { key, identity: key, contentType, id, record };
  });
  await studyItems.hydrateProgressStudyItems(entries);
  return [...studyItems.loadedItems('word'), ...studyItems.loadedItems('phrase')];
}

/** @type {Source} The cache counts a word as loaded when the current own book has it, in that book's wording. */
async function byIds({ cloud }, missing) {
  /** @param {ContentType} type */
  const idsOf = (type) =>
    missing.filter((entry) => isOfficial(entry) && entry.contentType === type).map(({ id }) => id);
  const { words, phrases } = await cloud.getLearningItemsByIds(idsOf('word'), idsOf('phrase'));
  return [...studyItemsFromRows('word', words), ...studyItemsFromRows('phrase', phrases)];
}
