import { whileBusy } from '../../lib/busy.js';
import { delegate } from '../../lib/delegate.js';
import { errorMessage } from '../../lib/errors.js';
import { studyItemsFromRows } from '../../study/library/rows.js';
import { completionCard } from '../../study/screen/completion.js';
import { button } from '../../ui/index.js';
import { borrowedView, PACK_PREFIX } from './items.js';
import { createLoading } from './loading.js';

/** @import { PracticeState } from './practice.js' */

const BOOK_ROUTE = 'favorite-wordbook';

/** @param {App} app */
export function installFavoritePractice(app) {
  const loading = createLoading(app);
  /** @type {{ restart: () => void, exit: () => void } | null} */
  let running = null;

  /** @param {string} bookId */
  async function beginFavoritePractice(bookId) {
    if (!app.getOwnerId()) return app.showGuestLoginPrompt();
    const isSameAccount = app.fence();
    const isCurrent = () =>
      isSameAccount() && app.state.route === BOOK_ROUTE && app.state.ui.personalWordbookId === bookId;
    try {
      const loaded = await loading.load(bookId);
      if (!isCurrent()) return;
      if (!loaded.items.length) return app.toast('单词本中没有可练习的词');
      running = run(app, loaded, loading.queueFor(bookId, loaded.saved), () => (running = null));
    } catch (error) {
      if (isCurrent()) app.toast(errorMessage(error, '练习读取失败，请重试'));
    }
  }

  app.beginFavoritePractice = beginFavoritePractice;
  app.favorites.bookControls.push((book, items) =>
    button('练习', {
      variant: 'primary',
      icon: 'play',
      action: 'start-favorite-practice',
      disabled: !items.length,
      attrs: { 'data-wordbook-id': book.id },
    }),
  );
  app.dispatch.click.add(
    'favorite-practice',
    delegate({
      '[data-action="start-favorite-practice"]': (control) =>
        whileBusy(control, '正在准备…', () => beginFavoritePractice(control.dataset.wordbookId)),
      '[data-action="exit-favorite-practice"]': () => running?.exit(),
      '[data-action="restart-favorite-practice"]': () => running?.restart(),
    }),
  );
}

/**
 * Shows a practice on the study screen, and saves it after every step.
 * @param {App} app
 * @param {Awaited<ReturnType<ReturnType<typeof createLoading>['load']>>} loaded
 * @param {import('./loading.js').SaveQueue} queue
 * @param {() => void} ended
 */
function run(app, { items, saved, pool }, queue, ended) {
  const practice = LumaquillFavoritePractice;
  const candidates = [...pool.values()];
  let state = practice.start(items, saved.state, candidates);

  /** @param {() => PracticeState} next */
  function step(next) {
    try {
      state = next();
    } catch (error) {
      app.toast(errorMessage(error));
      return;
    }
    queue.enqueue(state);
    loan.show(borrowedView(state, pool));
  }

  /** @type {(item: StudyItem, mastered: boolean) => Promise<void>} */
  async function master(item, mastered) {
    if (queue.conflicted()) return;
    const [before, isSameAccount] = [state, app.fence()];
    try {
      const official = await officialItem(app, item);
      if (!isSameAccount() || state !== before) return;
      app.marks.toggleManualMaster(official, mastered);
      app.toast(mastered ? '已掌握，不再安排学习或复习' : '已取消掌握，恢复原学习进度');
      step(() => (mastered ? practice.drop(state, items, candidates) : state));
    } catch (error) {
      if (isSameAccount()) app.toast(errorMessage(error, '请联网后重试'));
    }
  }

  const exit = () => app.navigation.returnTo(BOOK_ROUTE);
  const loan = app.study.borrow({
    route: BOOK_ROUTE,
    title: '单词本练习',
    answer: ({ wordId }) => step(() => practice.answer(state, items, wordId)),
    detail: () => step(() => practice.detail(state)),
    advance: () => step(() => practice.advance(state, items, candidates)),
    master,
    exit,
    ended,
    progressFor: ({ id }) => state.progress[id],
    isMastered: app.marks.isManualMastered,
    completion: () => completion(items.length),
  });
  // Merely resuming saves nothing, and so takes the practice away from no other device.
  if (saved.dirty || state !== saved.state) queue.enqueue(state);
  loan.show(borrowedView(state, pool));
  return { exit, restart: () => step(() => practice.start(items, null, candidates)) };
}

/**
 * A mark needs the item's id on the server, which a favourite from the offline dictionary lacks.
 * @param {App} app
 * @param {import('./items.js').PracticeItem} item
 */
async function officialItem({ cloud }, item) {
  if (!item.id.startsWith(PACK_PREFIX)) return item;
  const type = item.contentType === 'phrase' ? 'phrase' : 'word';
  const row = await cloud.getLearningItemByTargetKey(type, item.id.slice(PACK_PREFIX.length));
  if (!row) throw new Error('该词条暂时无法标记为掌握');
  return studyItemsFromRows(type, [row])[0];
}

/** @param {number} count */
function completion(count) {
  return completionCard({
    title: '练习完成',
    lines: [`${count} 个单词`],
    actions: [
      button('返回单词本', { variant: 'primary', size: 'large', action: 'exit-favorite-practice' }),
      button('重新练习', { size: 'large', action: 'restart-favorite-practice' }),
    ],
  });
}
