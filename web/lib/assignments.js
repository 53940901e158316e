import { addDateKey } from './dates.js';

/** @typedef {Record<string, any>} Assignment A teacher's word-book revision, given to one student. */

const DEFAULT_DAILY_NEW_WORDS = 30;
const MOST_DAILY_NEW_WORDS = 1000;

/**
 * Where an assignment stands on a study day. `taskActive` says that it sets the day's target.
 * @param {Assignment} assignment
 * @param {string} day
 */
export function wordbookAssignmentState(assignment, day) {
  const label = assignmentLabel(assignment, day);
  const daily = assignment.daily_new_words;
  const usable = Number.isInteger(daily) && daily >= 1 && daily <= MOST_DAILY_NEW_WORDS;
  return {
    label,
    canStudy: ['进行中', '已逾期', '已完成'].includes(label),
    taskActive: label === '进行中',
    dailyNewWords: usable ? Number(daily) : DEFAULT_DAILY_NEW_WORDS,
  };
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
function isCalendarDay(text) {
  return typeof text === 'string' && /^(?!0000)\d{4}-\d\d-\d\d$/.test(text) && addDateKey(text, 0) === text;
}

/** @type {(assignment: Assignment, day: string) => boolean} */
export const assignmentAllowsStudy = (assignment, day) => wordbookAssignmentState(assignment, day).canStudy;

/** @type {(assignment: Assignment, day: string) => boolean} */
export const assignmentIsActive = (assignment, day) => wordbookAssignmentState(assignment, day).taskActive;
