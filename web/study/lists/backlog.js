import { currentStudyDay } from '../../lib/dates.js';
import { delegate } from '../../lib/delegate.js';
import { paint } from '../../lib/html.js';
import { closeOwnedModal, currentModal, openModal } from '../../lib/modal.js';
import { REVIEW_HISTORY_DAYS } from '../../lib/settings.js';
import {
  appIcon,
  button,
  emptyState,
  listGroup,
  listRow,
  notice,
  page,
  pager,
  sheet,
} from '../../ui/index.js';
import { lastActivity } from '../records/progress-store.js';
import { createContentLoader } from './content-loader.js';
import { pageOf, wordList, wordRow } from './rows.js';

const ENTRIES_PER_PAGE = 40;

/** @param {number} days */
export function reviewHistoryLabel(days) {
  return days ? `最近${days}天` : '不限制';
}

/**
 * The review history window, and the page of due items that lie outside it.
 * @param {App} app
 */
export function installBacklog(app) {
  const loadContent = createContentLoader(app, 'review-backlog');
  let pageIndex = 0;

  const windowLabel = () => reviewHistoryLabel(app.state.settings.reviewHistoryDays);

  function render() {
    const entries = app.progress.historicalDueProgressEntries();
    const { shown, ...paging } = pageOf(entries, pageIndex, ENTRIES_PER_PAGE);
    const failed = loadContent(shown) === 'failed';
    const start = button('开始复习', { variant: 'primary', attrs: { 'data-start-study': 'history' } });
    const explanation = notice('这些词不会挤进今日主复习，学习记录始终保留。', {
      title: `当前主复习：${windowLabel()}`,
      actions: button('调整范围', { size: 'small', action: 'review-history-settings' }),
    });
    paint(
      app.root,
      page(
        {
          title: '历史积压',
          subtitle: `${entries.length} 个范围外的到期词`,
          actions: entries.length > 0 && start,
        },
        explanation,
        failed && notice('部分词条资料暂不可用，请联网后重试。', { tone: 'warning' }),
        entries.length ? wordList(shown.map(backlogRow)) : emptyState('没有历史积压', { icon: 'success' }),
        pager({ ...paging, attribute: 'data-backlog-page' }),
      ),
    );
  }

  /** @param {import('../records/progress-store.js').ProgressEntry} entry */
  function backlogRow({ contentType, id, record }) {
    const item = app.studyItems.currentStudyContentByIdentity(contentType, id, record);
    return wordRow({
      word: item?.word ?? '词条资料待加载',
      spoken: Boolean(item),
      meaning: item?.meaning ?? '学习记录已保留，联网后可查看',
      note: `上次学习 ${currentStudyDay(lastActivity(record))}`,
    });
  }

  function showWindowSheet() {
    const rows = REVIEW_HISTORY_DAYS.map((days) => {
      const current = days === app.state.settings.reviewHistoryDays;
      return listRow({
        title: reviewHistoryLabel(days),
        clickable: true,
        trailing: current && appIcon('check'),
        attrs: { 'data-review-history-days': days, 'aria-pressed': String(current) },
      });
    });
    openModal(sheet({ title: '复习历史范围', size: 'small' }, listGroup({}, rows)));
  }

  /** @param {number} days */
  function setReviewHistoryDays(days) {
    if (!REVIEW_HISTORY_DAYS.includes(days)) return;
    const { settings, study } = app.state;
    settings.reviewHistoryDays = days;
    pageIndex = 0;
    if (study.session?.mode === 'review' || study.session?.mode === 'history') {
      Object.assign(study, { session: null, question: null, feedback: null, undo: null, phase: 'QUESTION' });
    }
    app.updateHomeSnapshot();
    app.saveSettings();
    app.toast(`主复习范围：${windowLabel()}`);
  }

  app.screens.add('review-backlog', render);
  app.dispatch.click.add(
    'review-history',
    delegate({
      '[data-action="review-history-settings"]': showWindowSheet,
      '[data-review-history-days]': ({ dataset }) => {
        closeOwnedModal(currentModal());
        setReviewHistoryDays(Number(dataset.reviewHistoryDays));
        app.render();
      },
      '[data-backlog-page]': ({ dataset }) => {
        pageIndex = Number(dataset.backlogPage);
        app.render();
        requestAnimationFrame(() => window.scrollTo(0, 0));
      },
    }),
  );
  app.me.fill('review-history', () =>
    listRow({
      icon: 'history',
      title: '复习历史范围',
      value: windowLabel(),
      action: 'review-history-settings',
    }),
  );
  app.me.fill('review-backlog', () =>
    listRow({
      icon: 'archive',
      title: '历史积压',
      subtitle: '范围外的到期词仍会保留',
      value: app.startup.isPending() ? '—' : `${app.progress.historicalDueProgressEntries().length} 词`,
      route: 'review-backlog',
    }),
  );
  return { setReviewHistoryDays };
}
