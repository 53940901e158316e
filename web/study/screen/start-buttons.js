// The buttons, on any page, that start a session.
import { delegate } from '../../lib/delegate.js';
import { errorMessage } from '../../lib/errors.js';

/** A start that is quicker than this needs no word of explanation. */
const PREPARING_AFTER_MS = 120;
const DEFAULT_EXTRA_BATCH = 10;

/** @param {App} app */
export function installStartButtons(app) {
  const { beginStudySession } = app.study;

  /**
   * @param {(button: HTMLButtonElement) => Promise<unknown>} start
   * @returns {(button: HTMLButtonElement) => Promise<void>}
   */
  const starts = (start) => async (button) => {
    const label = [...button.childNodes];
    const timer = setTimeout(() => button.replaceChildren('正在准备…'), PREPARING_AFTER_MS);
    button.disabled = true;
    try {
      await start(button);
    } catch (error) {
      app.toast(`学习启动失败：${errorMessage(error, '请稍后重试')}`);
    } finally {
      clearTimeout(timer);
      button.replaceChildren(...label);
      button.disabled = false;
    }
  };

  /** @param {HTMLButtonElement} button */
  function addMore({ dataset }) {
    if (!app.getOwnerId()) return beginStudySession('new');
    const { bookComplete, target } = app.plan.todayTaskMetrics();
    if (bookComplete) {
      app.toast('当前词书初学已完成，临时加量已暂停');
      return beginStudySession('new', []);
    }
    app.plan.setTodayTarget(target + (Number(dataset.count) || DEFAULT_EXTRA_BATCH));
    app.toast('今日目标已加量');
    return beginStudySession('new');
  }

  async function reloadBook() {
    const isCurrent = app.fence();
    app.toast('正在重新读取当前词书...');
    await app.library.loadLibrary(true, { refresh: true, waitForRefresh: true });
    if (isCurrent() && app.state.route === 'study') await beginStudySession('new', app.plan.todayNewWords());
  }

  app.dispatch.click.add(
    'study',
    delegate({
      '[data-start-study]': starts(({ dataset }) => beginStudySession(dataset.startStudy ?? 'new')),
      '[data-home-study]': starts(({ dataset }) => beginStudySession(dataset.homeStudy ?? 'new')),
      '[data-action="continue-learning"]': starts(() => beginStudySession(app.plan.recommendedStudyMode())),
      '[data-action="add-more"]': starts(addMore),
      '[data-action="retry-new-study"]': starts(reloadBook),
    }),
  );
}
