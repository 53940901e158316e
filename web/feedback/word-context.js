// Gathers what a snapshot is made of: from the learner's screen, or afresh from the backend.
import { contentTypeOf, wordIdOf } from '../lib/items.js';
import { phraseStudyItemFromRow, wordStudyItemFromRow } from '../study/library/rows.js';
import { wordSnapshot } from './snapshot.js';

/** @import { Report } from './reports.js' */
/** @import { WordContext } from './snapshot.js' */

/**
 * Never rejects: what cannot be loaded is not on the learner's screen either.
 * @param {App} app
 * @param {StudyItem} item
 * @returns {Promise<WordContext>}
 */
export async function loadShownContext(app, item) {
  const [materials] = await Promise.all([
    app.sourceMaterials.loadFor(item),
    app.wordDetails.warmWordStudyDetails([item]),
    app.pronunciations.ensurePronunciations(item),
  ]);
  return {
    detail: app.wordDetails.detailFor(String(wordIdOf(item))),
    pronunciations: app.pronunciations.rowsOf(item),
    bookExample: materials.entry?.examples[0],
    question: app.state.study.question,
    source: sourceOf(app, item),
  };
}

/**
 * The item's book, else the one that is loaded.
 * @param {App} app
 * @param {StudyItem} item
 */
function sourceOf({ book, catalog }, item) {
  const type = contentTypeOf(item) === 'phrase' ? 'phrase' : 'word';
  return {
    id: item.userWordbookId ?? item.phraseBookId ?? item.bookId ?? book.currentBook()?.id ?? null,
    code: item.bookCode || book.currentBookCode(),
    name: item.userWordbookTitle || item.bookName || book.currentBookTitle(),
    content_version: item.revisionId ?? catalog.contentVersion(type),
  };
}

/**
 * The reported word as the backend has it now; null when it has none.
 * @param {App['cloud']} cloud
 * @param {Report} report
 */
export async function readCurrentSnapshot(cloud, report) {
  const item = await readItem(cloud, report);
  if (item?.contentType !== 'word') return item && wordSnapshot(item, {});
  const [detail, pronunciations] = await Promise.all([
    cloud.getWordStudyDetails([item.id]),
    cloud.getPronunciations(item.id),
  ]);
  return wordSnapshot(item, { detail, pronunciations });
}

/**
 * A learner's own entry is theirs alone, and is not read.
 * @param {App['cloud']} cloud
 * @param {Report} report
 */
async function readItem(cloud, { content_type: type = 'word', word_id, phrase_id, target_key, word_text }) {
  if (type === 'unmatched') return null;
  const found = await cloud.getLearningItemsByIds(word_id ? [word_id] : [], phrase_id ? [phrase_id] : []);
  const row =
    found.words[0] ??
    found.phrases[0] ??
    (await cloud.getLearningItemByTargetKey(type, target_key ?? word_text));
  return row && (type === 'phrase' ? phraseStudyItemFromRow(row) : wordStudyItemFromRow(row));
}
