// What the composer holds between its sheets, and what is finally sent.
import { randomEventId } from '../../lib/ids.js';
import { lexicalTypeOf, normalizeVocabularyText } from '../../lib/vocabulary-text.js';

/** @import { CompleteVocabularyDocument, MatchCandidate, MatchedVocabularyItem, Problem, Row } from '../model/types.js' */
/** @typedef {ReturnType<typeof newDraft>} UserWordbookDraft */
/** @typedef {'simple' | 'complete'} ImportMode */
/** @typedef {MatchedVocabularyItem & { target: MatchCandidate | null }} DraftItem `target` is the learner's choice. */
/** @typedef {{ inputText: string, meaningZh: string, target: MatchCandidate | null }} KnownItem */

export const DEFAULT_ASSOCIATION_VERSION = 'sql-foundation-v2';
const LONGEST_SOURCE_KIND = 30;
const HIGHEST_FREQUENCY = 100_000;
const MOST_OBSERVED_FORMS = 8;
const LONGEST_OBSERVED_FORM = 100;

/** @param {string} ownerId */
export function newDraft(ownerId) {
  return {
    ownerId,
    /** With these two, it becomes a new revision of that book. */
    targetWordbookId: /** @type {string | null} */ (null),
    expectedRevisionId: /** @type {string | null} */ (null),
    /** Kept until the content changes, so that a repeated save is recognised. */
    requestId: randomEventId(),
    title: '',
    description: '',
    importMode: /** @type {ImportMode} */ ('simple'),
    rawByMode: { simple: '', complete: '' },
    /** The text that `items` stand for. */
    rawText: '',
    /** What the text was written from, when the learner did not type it. */
    knownItems: /** @type {KnownItem[]} */ ([]),
    completeDocument: /** @type {CompleteVocabularyDocument | null} */ (null),
    importWarnings: /** @type {Problem[]} */ ([]),
    duplicateCount: 0,
    sourceType: 'pasted_pairs',
    fromMaterial: false,
    associationVersion: DEFAULT_ASSOCIATION_VERSION,
    items: /** @type {DraftItem[]} */ ([]),
  };
}

/**
 * @param {StudyItem} item of the revision that a new one starts from
 * @returns {KnownItem}
 */
export function knownItemOf({ word, meaning, contentType, contentId, officialText }) {
  /** @type {MatchCandidate | null} */
  const target =
    contentType === 'unmatched'
      ? null
      : {
          targetType: contentType,
          targetId: contentId,
          matchStatus: 'manual',
          displayText: officialText ?? word,
          meaningZh: '',
          confidence: null,
        };
  return { inputText: word, meaningZh: meaning, target };
}

/**
 * Each item starts on its best match, unless a choice was made for the same text before.
 * @param {readonly MatchedVocabularyItem[]} items
 * @param {readonly KnownItem[]} knownItems
 * @returns {DraftItem[]}
 */
export function withChosenTargets(items, knownItems) {
  const byPair = new Map(knownItems.map((known) => [`${known.inputText}\n${known.meaningZh}`, known]));
  const byText = new Map(knownItems.map((known) => [normalizeVocabularyText(known.inputText), known]));
  return items.map((item) => {
    const known =
      byPair.get(`${item.inputText}\n${item.meaningZh}`) ??
      byText.get(normalizeVocabularyText(item.inputText));
    const chosenId = known ? known.target?.targetId : (item.matchedPhraseId ?? item.matchedWordId);
    const offered = item.candidates.find(({ targetId }) => targetId === chosenId);
    if (offered || !known?.target) return { ...item, target: offered ?? null };
    return { ...item, target: known.target, candidates: [known.target, ...item.candidates] };
  });
}

/**
 * @param {UserWordbookDraft} draft
 * @param {readonly DraftItem[]} items
 * @returns {import('../../backend/client/calls/wordbooks.js').WordbookRequest}
 */
export function saveRequestOf(draft, items) {
  return {
    wordbookId: draft.targetWordbookId,
    expectedRevisionId: draft.expectedRevisionId,
    requestId: draft.requestId,
    title: draft.title.trim(),
    description: draft.description,
    sourceType: draft.sourceType,
    completeImport: Boolean(draft.completeDocument),
    items: items.map((item, index) => requestItemOf(draft, item, index + 1)),
  };
}

/**
 * @param {UserWordbookDraft} draft
 * @param {DraftItem} item
 * @param {number} sourceOrder
 */
function requestItemOf(draft, item, sourceOrder) {
  const { target, completeEntry } = item;
  const text = item.inputText.trim();
  return {
    input_text: text,
    display_text: text,
    meaning_zh: item.meaningZh.trim(),
    lexical_type: completeEntry?.lexical_type ?? lexicalTypeOf(text),
    word_id: target?.targetType === 'word' ? target.targetId : null,
    phrase_id: target?.targetType === 'phrase' ? target.targetId : null,
    match_status: target?.matchStatus ?? 'unmatched',
    association_version: target && draft.associationVersion,
    source_metadata: {
      source_order: sourceOrder,
      ...(draft.completeDocument && { complete_schema: draft.completeDocument.schema }),
      ...(item.sourceMetadata ? materialMetadata(item.sourceMetadata) : { source_line: item.lineNumber }),
    },
  };
}

/** @param {Row} metadata Of a material only counts and single forms leave this computer. */
function materialMetadata({ source_kind: kind, frequency, observed_forms: forms = [] }) {
  return {
    source_kind: String(kind).slice(0, LONGEST_SOURCE_KIND),
    frequency: Math.min(HIGHEST_FREQUENCY, Math.max(1, frequency || 1)),
    observed_forms: forms
      .slice(0, MOST_OBSERVED_FORMS)
      .map((/** @type {string} */ form) => form.slice(0, LONGEST_OBSERVED_FORM)),
  };
}
