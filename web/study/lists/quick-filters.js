import { currentWeekStart, studyDayStart, withinStudyDay } from '../../lib/dates.js';
import { keyOf } from '../../lib/items.js';
import { lastActivity } from '../records/progress-store.js';

/** @type {Record<string, string>} */
export const QUICK_FILTERS = {
  all: '全部',
  learned: '已学习',
  unseen: '未学习',
  'today-new': '当日新学',
  'today-review': '当日复习',
  week: '本周所学',
};

/**
 * @param {string} filter
 * @param {string} day
 * @returns {(record: ProgressRecord | null) => boolean}
 */
export function statusTest(filter, day) {
  const today = withinStudyDay(day);
  const weekStart = studyDayStart(currentWeekStart(day));
  /** @type {Record<string, (record: ProgressRecord | null) => unknown>} */
  const tests = {
    learned: (record) => record?.firstStudied,
    unseen: (record) => !record?.firstStudied,
    'today-new': (record) => today(record?.firstStudied),
    'today-review': (record) => today(record?.actualReviewedAt) && !today(record?.firstStudied),
    week: (record) => record && lastActivity(record) >= weekStart,
  };
  return (record) => !tests[filter] || Boolean(tests[filter](record));
}

/**
 * @param {StudyItem} item
 * @param {string} search
 */
export function matchesSearch({ word, meaning }, search) {
  return keyOf(word).includes(keyOf(search)) || meaning.includes(search.trim());
}
