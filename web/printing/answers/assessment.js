// What the server tells of a paper, and the rules of marking one's own answers.
import { clamp, oneOf } from '../../lib/values.js';
import { normalizeCreatedAt } from '../created-at.js';
import { ERROR_TYPE_LABELS, isKnown } from '../labels.js';
import { cleanText, LIMITS } from '../text.js';

/** @typedef {Record<string, any>} Row */
/** @typedef {{ selfCorrect: boolean | null, errorType: string | null }} Mark */
/** @typedef {ReturnType<typeof normalizeItem>} AnswerItem */
/** @typedef {ReturnType<typeof normalizeAccess>} Access */

const UUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-5][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;

/** @param {Row | null | undefined} raw */
export function normalizeAccess(raw) {
  const status = oneOf(raw?.status, ['not_open', 'open'], 'invalid');
  return {
    status,
    title: cleanText(raw?.title, LIMITS.title) || '默写试卷',
    createdAt: status === 'invalid' ? null : normalizeCreatedAt(raw?.created_at),
    /** @type {string | null} */
    scheduledOpenAt: raw?.scheduled_open_at ?? null,
    ...(raw && status === 'open'
      ? openPaper(raw)
      : { paperId: null, direction: null, items: [], assessment: null }),
  };
}

/** @param {Row} raw */
function openPaper(raw) {
  const paperId = uuidOrNull(raw.paper_id);
  if (!paperId) throw new Error('试卷标识无效');
  /** @type {Row[]} */
  const rows = Array.isArray(raw.items) ? raw.items : [];
  if (rows.length === 0) throw new Error('试卷没有可显示的题目');
  return {
    paperId,
    direction: oneOf(raw.direction, ['zh_to_en'], 'en_to_zh'),
    items: rows.map(normalizeItem).sort((a, b) => a.sortOrder - b.sortOrder),
    assessment: normalizeAssessment(raw.assessment),
  };
}

/**
 * @param {Row | null} row
 * @param {number} index
 */
function normalizeItem(row, index) {
  const paperItemId = uuidOrNull(row?.paper_item_id);
  const [promptText, answerText] = [row?.prompt_text, row?.answer_text].map((text) =>
    cleanText(text, LIMITS.meaning),
  );
  if (!row || !paperItemId || !promptText || !answerText) throw new Error(`第 ${index + 1} 题答案数据无效`);
  return {
    paperItemId,
    sortOrder: Number(row.sort_order) || index + 1,
    promptText,
    answerText,
    meaningSnapshot: cleanText(row.meaning_snapshot, LIMITS.meaning),
    wordId: uuidOrNull(row.word_id),
    userEntryId: uuidOrNull(row.user_entry_id),
    selfCorrect: oneOf(row.self_correct, [true, false], null),
    errorType: isKnown(ERROR_TYPE_LABELS, row.error_type) ? String(row.error_type) : null,
  };
}

/** @param {Row | null | undefined} row */
export function normalizeAssessment(row) {
  const status = oneOf(row?.status, ['skipped', 'submitted'], null);
  if (!row || !status) return null;
  const total = Number(row.correct_count) + Number(row.wrong_count);
  const summary = summarizeResult({ item_count: total, ...row });
  return {
    ...summary,
    id: uuidOrNull(row.id ?? row.assessment_id),
    status,
    submittedAt: normalizeCreatedAt(row.submitted_at),
  };
}

/** @param {Row} result */
export function summarizeResult(result) {
  const total = count(result.item_count);
  const correctCount = count(result.correct_count);
  const wrongCount = count(result.wrong_count ?? total - correctCount);
  const score = Number(result.score_percent ?? (total && (100 * correctCount) / total)) || 0;
  return {
    itemCount: total || correctCount + wrongCount,
    correctCount,
    wrongCount,
    scorePercent: clamp(score, 0, 100),
  };
}

/**
 * "87.5", or "90".
 * @param {number} score
 */
export function formatScore(score) {
  return Number.isInteger(score) ? String(score) : score.toFixed(1);
}

/**
 * @param {Mark | undefined} before
 * @param {string} choice "correct", "wrong" or an error type
 * @returns {Mark}
 */
export function markAfter(before, choice) {
  if (choice === 'correct') return { selfCorrect: true, errorType: null };
  return {
    selfCorrect: false,
    errorType: isKnown(ERROR_TYPE_LABELS, choice) ? choice : (before?.errorType ?? null),
  };
}

/**
 * Throws what is still to be done.
 * @param {readonly AnswerItem[]} items
 * @param {ReadonlyMap<string, Mark>} marks by the item's id
 */
export function buildSubmission(items, marks) {
  return items.map(({ paperItemId, sortOrder }) => {
    const mark = marks.get(paperItemId);
    if (!mark) throw new Error(`请完成第 ${sortOrder} 题自评`);
    if (!mark.selfCorrect && !mark.errorType) throw new Error(`请选择第 ${sortOrder} 题的错误类型`);
    return { paper_item_id: paperItemId, self_correct: mark.selfCorrect, error_type: mark.errorType };
  });
}

/** @param {unknown} value */
function uuidOrNull(value) {
  return typeof value === 'string' && UUID.test(value) ? value : null;
}

/** @param {unknown} value */
function count(value) {
  return Math.max(0, Number(value) || 0);
}
