import { statusTest } from '../../study/lists/quick-filters.js';

/** @type {readonly { value: AudioScope, label: string, shortLabel: string }[]} */
export const SCOPES = [
  { value: 'today-new', label: '当日新学', shortLabel: '新学' },
  { value: 'today-review', label: '当日复习', shortLabel: '复习' },
  { value: 'custom', label: '自定义日期', shortLabel: '自定义' },
  { value: 'book', label: '整本词书', shortLabel: '整本' },
];

/**
 * The loaded book's items of a scope. Any scope but today's two gives the whole book.
 * @param {Pick<App, 'book' | 'progress' | 'processedStudyDay'>} app
 * @param {string} scope
 * @returns {readonly StudyItem[]}
 */
export function itemsForScope({ book, progress, processedStudyDay }, scope) {
  if (scope !== 'today-new' && scope !== 'today-review') return book.words();
  const isInScope = statusTest(scope, processedStudyDay());
  return book.words().filter((item) => isInScope(progress.progressFor(item)));
}
