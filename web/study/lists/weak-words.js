import { paint } from '../../lib/html.js';
import { canManageTeacherContent } from '../../lib/roles.js';
import { button, emptyState, loadingState, notice, page } from '../../ui/index.js';
import { createContentLoader } from './content-loader.js';
import { wordList, wordRow } from './rows.js';

/** @typedef {{ word: string, meaning: string, wrongCount?: number, reviewCorrectStreak?: number }} WeakRow */

/** This many correct reviews in a row take an item off the list. */
const STREAK_TO_LEAVE = 3;

/**
 * The page of items that need extra practice, for a learner or for a teacher looking at one.
 * @param {object} model
 * @param {readonly WeakRow[]} model.rows
 * @param {number} [model.unavailableCount] weak items whose content is not loaded
 * @param {boolean} [model.loading]
 * @param {boolean} [model.mayStart]
 */
export function weakWordsPage({ rows, unavailableCount = 0, loading = false, mayStart = false }) {
  const start = button('开始加强', { variant: 'primary', attrs: { 'data-start-study': 'weak' } });
  const header = {
    title: '重点加强',
    subtitle: `当前有 ${rows.length + unavailableCount} 个词需要加强`,
    actions: mayStart && rows.length > 0 && start,
  };
  const unavailable = `另有 ${unavailableCount} 个错词的资料暂不可用，联网后请重试。`;
  if (rows.length) {
    const warning = unavailableCount > 0 && !loading && notice(unavailable, { tone: 'warning' });
    return page(header, warning, wordList(rows.map(weakRow)));
  }
  if (loading) return page(header, loadingState('正在读取错词资料…'));
  if (unavailableCount)
    return page(header, emptyState('错词资料尚未读取', { icon: 'cloud-off', text: unavailable }));
  return page(header, emptyState('当前没有需要重点加强的词', { icon: 'success' }));
}

/** @param {WeakRow} row */
function weakRow({ word, meaning, wrongCount = 0, reviewCorrectStreak = 0 }) {
  const streak = Math.min(STREAK_TO_LEAVE, reviewCorrectStreak);
  return wordRow({
    word,
    meaning,
    note: wrongCount > 0 && `错 ${wrongCount} 次 · 连对 ${streak}/${STREAK_TO_LEAVE} 移出`,
  });
}

/** @param {App} app */
export function installWeakWords(app) {
  const loadContent = createContentLoader(app, 'weak-words');
  /** @type {{ paintForStudent: ((studentId: string) => unknown) | null }} Set by the teaching area. */
  const weakPage = { paintForStudent: null };

  app.screens.add('weak-words', () => {
    const { studentId } = app.state.ui;
    if (studentId && canManageTeacherContent(app.getProfile())) return weakPage.paintForStudent?.(studentId);

    const entries = app.progress.allWeakProgressEntries();
    const loading = loadContent(entries) === 'loading';
    const rows = entries.flatMap(({ contentType, id, record }) => {
      const item = app.studyItems.currentStudyContentByIdentity(contentType, id, record);
      return item ? { ...record, word: item.word, meaning: item.meaning } : [];
    });
    paint(
      app.root,
      weakWordsPage({ rows, unavailableCount: entries.length - rows.length, loading, mayStart: true }),
    );
  });
  return weakPage;
}
