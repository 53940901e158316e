import { normalizeVocabularyText } from '../../lib/vocabulary-text.js';
import { column, rowsOf } from './rows.js';

/** @import { MatchCandidate, MatchedVocabularyItem, MatchStatus, ParsedVocabularyItem, Row } from './types.js' */

/** @type {Record<string, string>} */
const STATUS_LABELS = {
  exact: '精确匹配',
  inflection: '词形匹配',
  variant: '拼写变体',
  phrase: '词组匹配',
  manual: '手动确认',
  unmatched: '未匹配',
};

/** @param {string} status */
export function matchStatusLabel(status) {
  return Object.hasOwn(STATUS_LABELS, status) ? STATUS_LABELS[status] : '已匹配';
}

/**
 * The items, each with what the match preview found for it.
 * @param {readonly ParsedVocabularyItem[]} items
 * @param {Row | Row[] | null} answer
 * @returns {MatchedVocabularyItem[]}
 */
export function normalizePreviewMatches(items, answer) {
  const rows = rowsOf(answer);
  const byOrder = new Map(rows.map((row, index) => [Number(column(row, 'source_order') ?? index + 1), row]));
  const byText = new Map(rows.map((row) => [normalizeVocabularyText(column(row, 'input_text')), row]));

  return items.map((item) => {
    const row = byOrder.get(item.sourceOrder) ?? byText.get(normalizeVocabularyText(item.inputText)) ?? {};
    const found = candidateOf(row);
    const match = found?.matchStatus === 'unmatched' ? null : found;
    return {
      ...item,
      userEntryId: column(row, 'user_entry_id'),
      matchStatus: match?.matchStatus ?? 'unmatched',
      matchConfidence: match?.confidence ?? null,
      matchedWordId: match?.targetType === 'word' ? match.targetId : null,
      matchedPhraseId: match?.targetType === 'phrase' ? match.targetId : null,
      matchedDisplay: match?.displayText ?? '',
      officialMeaningZh: match?.meaningZh ?? '',
      candidates: candidatesOf(row, match),
    };
  });
}

/**
 * @param {Row} row
 * @param {MatchCandidate | null} match
 */
function candidatesOf(row, match) {
  /** @type {(left: MatchCandidate, right: MatchCandidate) => boolean} */
  const same = (left, right) => left.targetType === right.targetType && left.targetId === right.targetId;
  const listed = rowsOf(row.candidates).flatMap((candidate) => candidateOf(candidate) ?? []);
  const all = match && !listed.some((candidate) => same(candidate, match)) ? [match, ...listed] : listed;
  return all.filter((candidate, index) => index === all.findIndex((other) => same(other, candidate)));
}

/**
 * Null without a target.
 * @param {Row} row
 * @returns {MatchCandidate | null}
 */
function candidateOf(row) {
  const phraseId = column(row, 'matched_phrase_id', 'phrase_id');
  const targetId = phraseId ?? column(row, 'matched_word_id', 'word_id');
  if (!targetId) return null;
  const status = String(column(row, 'match_status', 'match_type')).toLowerCase();
  const confidence = column(row, 'match_confidence', 'confidence');
  return {
    targetType: phraseId ? 'phrase' : 'word',
    targetId,
    matchStatus: /** @type {MatchStatus} */ (Object.hasOwn(STATUS_LABELS, status) ? status : 'manual'),
    displayText: column(row, 'matched_display', 'lemma', 'display', 'display_text', 'target_text') ?? '',
    meaningZh: column(row, 'official_meaning_zh', 'raw_meaning', 'meaning_zh') ?? '',
    confidence: confidence === null ? null : Number(confidence),
  };
}
