import { addDateKey } from './dates.js';

/** @typedef {Record<string, any>} Assignment A teacher's word-book revision, given to one student. */

export const DEFAULT_DAILY_NEW_WORDS = 30;
export const MOST_DAILY_NEW_WORDS = 1000;

/**
 * Where an assignment stands on a study day. `taskActive` says that it sets the day's target.
 * @param {Assignment} assignment
 * @param {string} day
 */
export function wordbookAssignmentState(assignment, day) {
  const label = assignmentLabel(assignment, day);
  return {
    label,
    canStudy: ['进行中', '已逾期', '已完成'].includes(label),
    taskActive: label === '进行中',
    dailyNewWords: dailyNewWordsOf(assignment),
  };
}

/** @param {Assignment} assignment */
function dailyNewWordsOf({ daily_new_words: daily }) {
  const usable = Number.isInteger(daily) && daily >= 1 && daily <= MOST_DAILY_NEW_WORDS;
  return usable ? Number(daily) : DEFAULT_DAILY_NEW_WORDS;
}

/**
 * @param {Assignment} assignment
 * @param {string} day
 */
function assignmentLabel({ status, start_date: start, due_date: due }, day) {
  if (status === 'cancelled') return '已取消';
  if (status === 'completed') return '已完成';
  if (status === 'expired') return '已逾期';
  if (status !== 'active') return '不可用';
  if (![start, day, due || start].every(isCalendarDay) || (due && due < start)) return '日期无效';
  if (day < start) return '未开始';
  return due && day > due ? '已逾期' : '进行中';
}

/** @param {unknown} text */
export function isCalendarDay(text) {
  return typeof text === 'string' && /^(?!0000)\d{4}-\d\d-\d\d$/.test(text) && addDateKey(text, 0) === text;
}

/** @type {(assignment: Assignment, day: string) => boolean} */
export const assignmentAllowsStudy = (assignment, day) => wordbookAssignmentState(assignment, day).canStudy;

/** @type {(assignment: Assignment, day: string) => boolean} */
export const assignmentIsActive = (assignment, day) => wordbookAssignmentState(assignment, day).taskActive;

/**
 * "40 词 · v2 · 每日 30 词 · 截止 2026-03-07"
 * @param {Assignment} assignment
 * @param {{ item_count: number, version_no: number } | null} revision
 */
export function assignmentTerms(assignment, revision) {
  const size = revision ? [`${revision.item_count} 词`, `v${revision.version_no}`] : [];
  return [...size, `每日 ${dailyNewWordsOf(assignment)} 词`, dueLabel(assignment)].join(' · ');
}

/** @param {Assignment} assignment */
export function dueLabel({ due_date: due }) {
  return due ? `截止 ${due}` : '长期有效';
}
