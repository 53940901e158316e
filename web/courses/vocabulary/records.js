// Completed tests: reading them, comparing them, and putting them into words.
import { toMilliseconds } from '../../lib/dates.js';
import { SIZE_TESTS } from './test-types.js';

const LEVEL_WORDS = 1000;

/** @param {VocabularyRecord} record */
export const isSizeTest = (record) => SIZE_TESTS.has(record.test_type);

/** @param {VocabularyRecord[]} records */
export function oldestFirst(records) {
  return [...records].sort(
    (left, right) => toMilliseconds(left.completed_at) - toMilliseconds(right.completed_at),
  );
}

/**
 * Null when the result says too little to stand in the history.
 * @param {Record<string, any> | undefined} result
 * @returns {VocabularyRecord | null}
 */
export function recordFromResult(result) {
  if (!result?.sessionId || !result.testType || !result.completedAt) return null;
  if ((result.estimatedVocabularySize ?? result.highestMasteredLevel) == null) return null;
  return {
    id: result.sessionId,
    test_type: result.testType,
    algorithm_version: result.algorithmVersion ?? null,
    dataset_version: result.datasetVersion ?? null,
    completed_at: result.completedAt,
    estimated_vocabulary_size: result.estimatedVocabularySize,
    estimate_lower: result.estimateLower,
    estimate_upper: result.estimateUpper,
    highest_mastered_level: result.highestMasteredLevel,
    duration_seconds: result.durationSeconds,
  };
}

/** @param {number | null | undefined} size */
export function sizeLabel(size) {
  return size == null ? '未测试' : Math.round(size).toLocaleString('zh-CN');
}

/** @param {{ lower: number, upper: number }} range */
export function rangeLabel({ lower, upper }) {
  return `${sizeLabel(lower)}～${sizeLabel(upper)}`;
}

/** @param {VocabularyRecord} record */
const countsGrades = (record) => Boolean(record.algorithm_version?.startsWith('lumaquill_original_'));

/** @param {VocabularyRecord} record */
const valueOf = (record) =>
  isSizeTest(record) ? record.estimated_vocabulary_size : record.highest_mastered_level;

/**
 * @param {VocabularyRecord} record
 * @param {number} amount
 */
function amountLabel(record, amount) {
  return isSizeTest(record)
    ? sizeLabel(amount)
    : `${amount / LEVEL_WORDS}${countsGrades(record) ? '级' : 'K'}`;
}

/** @param {VocabularyRecord} record */
export function valueLabel(record) {
  const value = valueOf(record);
  if (isSizeTest(record)) return sizeLabel(value);
  if (value) return amountLabel(record, value);
  return countsGrades(record) ? '未达第1级' : '<1K';
}

/**
 * The change since the last result that was measured in the same way; empty when there is none.
 * @param {VocabularyRecord} record
 * @param {VocabularyRecord[]} records oldest first
 */
export function changeLabel(record, records) {
  const method = /** @type {const} */ (['test_type', 'algorithm_version', 'dataset_version']);
  const earlier = records.slice(0, records.indexOf(record));
  const previous = earlier.filter((other) => method.every((field) => other[field] === record[field])).at(-1);
  const [now, before] = [valueOf(record), previous && valueOf(previous)];
  if (now == null || before == null) return '';
  return `较上次 ${now < before ? '-' : '+'}${amountLabel(record, Math.abs(now - before))}`;
}

/** @param {VocabularyRecord} record */
export function durationLabel({ duration_seconds }) {
  const total = Math.round(duration_seconds ?? 0);
  return total < 60 ? `${total}秒` : `${Math.floor(total / 60)}分${total % 60}秒`;
}

/** @param {VocabularyRecord} record */
export function dayLabel({ completed_at }) {
  const date = new Date(completed_at);
  return `${date.getMonth() + 1}月${date.getDate()}日`;
}
