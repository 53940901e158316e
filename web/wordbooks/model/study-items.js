// A revision's stored rows as study items.
import { displayIpa } from '../../lib/items.js';
import { normalizeVocabularyText } from '../../lib/vocabulary-text.js';
import { COMPLETE_VOCABULARY_SCHEMA } from './document-schema.js';
import { column, rowsOf } from './rows.js';

/** @import { CompleteEntry, ItemSource, Row } from './types.js' */
/** @typedef {readonly CompleteEntry[] | Record<string, CompleteEntry>} CompleteEntries In order, or by revision item id. */
/** @typedef {Partial<ItemSource> & { completeEntries?: CompleteEntries | null }} ItemContext */

const PRIVATE_MATERIAL = [
  'completeEntry',
  'complete_entry',
  'senses',
  'examples',
  'phrases',
  'formsInMaterial',
  'forms_in_material',
];

/**
 * Where local storage keeps the rows of a revision.
 * @param {string | null | undefined} ownerId
 * @param {string | null | undefined} revisionId
 */
export function vocabularyCacheKey(ownerId, revisionId) {
  return ownerId && revisionId ? `lumaquill_user_wordbook_cache_v1:${ownerId}:${revisionId}` : '';
}

/**
 * @param {Row | Row[] | null} answer
 * @param {ItemContext} [context]
 * @returns {StudyItem[]}
 */
export function normalizeWordbookItems(answer, context = {}) {
  return rowsOf(answer).flatMap((row, index) => toStudyItem(row, { ...context, index }) ?? []);
}

/**
 * Null for a row without an identity or a text.
 * @param {Row} row
 * @param {ItemContext & { index?: number }} [context]
 * @returns {StudyItem | null}
 */
export function toStudyItem(row, context = {}) {
  const association = associationOf(row);
  const [word, meaning] = [column(row, 'display_text', 'input_text'), column(row, 'meaning_zh') ?? ''];
  if (!association.contentId || !word) return null;

  const sourceOrder = Number(column(row, 'source_order') ?? (context.index ?? 0) + 1);
  const revisionItemId = column(row, 'revision_item_id', 'id');
  const completeSchema = column(column(row, 'source_metadata'), 'complete_schema');
  /** @type {StudyItem} */
  const item = {
    ...association,
    word,
    rawWord: word,
    normalizedLemma: normalizeVocabularyText(word),
    meaning,
    userMeaningZh: meaning,
    ipaUs: displayIpa(column(row, 'ipa_us')),
    ipaUk: displayIpa(column(row, 'ipa_uk')),
    sourceOrder,
    position: sourceOrder,
    revisionItemId,
    revisionId: context.revisionId ?? column(row, 'revision_id'),
    userWordbookId: context.wordbookId ?? column(row, 'wordbook_id'),
    userWordbookOwnerId: context.ownerId ?? column(row, 'owner_id'),
    userWordbookAudience: context.audience ?? column(row, 'audience'),
    userWordbookTitle: context.title ?? column(row, 'title'),
    correctionId: column(row, 'correction_id'),
    correctionCount: Number(column(row, 'correction_count')),
    correctedAt: column(row, 'corrected_at'),
    originalWord: column(row, 'original_display_text') ?? word,
    originalMeaningZh: column(row, 'original_meaning_zh') ?? meaning,
    detailUnavailable: association.contentType === 'unmatched' && !completeSchema,
    ...(completeSchema === COMPLETE_VOCABULARY_SCHEMA && { completeSchema }),
  };
  const entries = /** @type {Row | null | undefined} */ (context.completeEntries);
  const entry = column(row, 'complete_entry') ?? entries?.[revisionItemId] ?? entries?.[sourceOrder - 1];
  return entry ? withCompleteEntry(item, entry) : item;
}

/**
 * A revision keeps the match that it was saved with. Only an item saved without one follows its entry.
 * @param {Row} row
 */
function associationOf(row) {
  const [frozen, current] = [matchIn(row, ''), matchIn(row, 'current_')];
  const reassociated = !frozen.targetId && Boolean(current.targetId);
  const { type, targetId, status } = reassociated ? current : frozen;
  const userEntryId = column(row, 'user_entry_id');
  const officialKey = column(row, 'official_key');
  return {
    id: targetId ?? userEntryId,
    contentId: targetId ?? userEntryId,
    contentType: type,
    entityType: type,
    wordId: targetId,
    ...(type === 'phrase' && { phraseId: targetId, phraseKey: officialKey }),
    userEntryId,
    officialKey,
    officialText: column(row, 'official_text'),
    matchStatus: status,
    frozenMatchStatus: frozen.status,
    currentMatchStatus: current.status,
    reassociatedFromUnmatched: reassociated,
    currentMatchedWordId: column(row, 'current_matched_word_id'),
    currentMatchedPhraseId: column(row, 'current_matched_phrase_id'),
    currentAssociationVersion: column(row, 'current_association_version'),
    currentMatchedAt: column(row, 'current_matched_at'),
  };
}

/**
 * @param {Row} row
 * @param {string} prefix
 * @returns {{ type: ContentType, targetId: any, status: string }}
 */
function matchIn(row, prefix) {
  const phraseId = column(row, `${prefix}matched_phrase_id`);
  const targetId = phraseId ?? column(row, `${prefix}matched_word_id`);
  if (!targetId) return { type: 'unmatched', targetId, status: 'unmatched' };
  return {
    type: phraseId ? 'phrase' : 'word',
    targetId,
    status: column(row, `${prefix}match_status`) ?? 'manual',
  };
}

/**
 * @param {StudyItem} item
 * @param {CompleteEntry} entry
 * @returns {StudyItem}
 */
export function withCompleteEntry(item, entry) {
  const { senses = [], phrases = [], forms_in_material: formsInMaterial = [] } = entry;
  /** @param {'ipa_uk' | 'ipa_us'} accent */
  const phonetic = (accent) => displayIpa([entry, ...senses].find((holder) => holder[accent])?.[accent]);
  const examples = senses.flatMap(
    ({ examples = [], part_of_speech: partOfSpeech, meaning_zh: meaningZh }, senseIndex) =>
      examples.map((example) => ({ ...example, senseIndex, partOfSpeech, meaningZh })),
  );
  return {
    ...item,
    completeEntry: entry,
    completeSchema: COMPLETE_VOCABULARY_SCHEMA,
    ipaUk: phonetic('ipa_uk') || item.ipaUk,
    ipaUs: phonetic('ipa_us') || item.ipaUs,
    senses,
    examples,
    phrases,
    formsInMaterial,
    annotationOrigin: 'ai',
    reviewStatus: 'pending',
    detailUnavailable: false,
  };
}

/**
 * The item as the state may store it. `completeSchema` stays, and says that the rest can be read again.
 * @param {StudyItem} item
 * @returns {StudyItem}
 */
export function withoutPrivateMaterial(item) {
  if (!item.completeEntry) return item;
  const kept = Object.entries(item).filter(([name]) => !PRIVATE_MATERIAL.includes(name));
  return /** @type {StudyItem} */ (Object.fromEntries(kept));
}
