// Everything that a practice needs before its first question.
import { errorMessage, warn } from '../../lib/errors.js';
import { studyItemsFromRows } from '../../study/library/rows.js';
import { PACK_PREFIX, practiceItem } from './items.js';

/** @import { Practice } from '../../backend/library/types.js' */
/** @import { PracticeItem } from './items.js' */
/** @typedef {ReturnType<typeof LumaquillFavoritePractice.createSaveQueue>} SaveQueue */

const FEWEST_BOOK_WORDS = 2;
const FALLBACK = { bookCode: 'zhongkao', count: 32 };

/** @param {App} app */
export function createLoading(app) {
  const { cloud, privateLibrary, favorites } = app;
  /** @type {Map<string, SaveQueue & { isCurrent: () => boolean }>} By book. A queue outlives the view. */
  const queues = new Map();

  /** @param {string} bookId */
  async function readItems(bookId) {
    await favorites.loadPersonalWordbookItems(bookId);
    const name = favorites.personalWordbookById(bookId)?.name ?? '';
    // One without a meaning could not be asked, and the practice would stop at it.
    const askable = favorites.itemsOf(bookId).filter(({ meaningZh }) => meaningZh.trim());
    const items = askable.map((favorite) => practiceItem(favorite, name));
    return [...new Map(items.map((item) => [item.id, item])).values()];
  }

  /** @param {string} bookId */
  async function readSaved(bookId) {
    const queue = queues.get(bookId);
    await queue?.flush();
    return privateLibrary.getFavoritePractice(bookId, { force: queue?.conflicted() });
  }

  async function readCandidates() {
    const words = app.book.words().filter(({ contentType }) => contentType === 'word');
    if (words.length >= FEWEST_BOOK_WORDS) return words;
    const rows = await cloud
      .getStudyCandidateItems('word', FALLBACK.bookCode, FALLBACK.count)
      .catch(warn('Option candidates unavailable'));
    return [...words, ...studyItemsFromRows('word', rows ?? [])];
  }

  /**
   * The saved question may have been asked on a device with another current book.
   * @param {Practice} saved
   * @param {Map<string, PracticeItem>} pool
   */
  async function addSavedOptions(saved, pool) {
    const ids = [saved.state?.question?.optionWordIds ?? []].flat();
    const missing = ids.filter((id) => !pool.has(id) && !String(id).startsWith(PACK_PREFIX));
    const found = missing.length
      ? await cloud.getLearningItemsByIds(missing).catch(warn('Options unavailable'))
      : null;
    for (const item of studyItemsFromRows('word', found?.words ?? [])) pool.set(item.id, item);
  }

  /** @param {string} bookId */
  async function load(bookId) {
    const [items, saved, candidates] = await Promise.all([
      readItems(bookId),
      readSaved(bookId),
      readCandidates(),
    ]);
    /** @type {Map<string, PracticeItem>} */
    const pool = new Map([...candidates, ...items].map((item) => [item.id, item]));
    await addSavedOptions(saved, pool);
    return { items, saved, pool };
  }

  /** @type {(bookId: string, saved: Practice) => SaveQueue} */
  function queueFor(bookId, saved) {
    const revision = saved.dirty ? saved.baseRevision : saved.revision;
    const known = queues.get(bookId);
    if (known?.isCurrent() && !known.conflicted() && known.revision() === revision) return known;

    const isSameAccount = app.fence();
    /** @type {() => boolean} */
    const isCurrent = () => isSameAccount() && queues.get(bookId)?.isCurrent === isCurrent;
    const queue = LumaquillFavoritePractice.createSaveQueue({
      revision,
      initialAttempt: saved.attempt,
      isCurrent,
      saveLocal: (state, base) => privateLibrary.saveLocalFavoritePractice(bookId, state, base),
      save: (state, base, operationId) =>
        privateLibrary.saveFavoritePractice(bookId, state, base, { operationId }),
      onError(error, conflict) {
        if (conflict) app.toast('练习已在其他设备更新，请返回单词本重新进入');
        else app.toast(`练习保存失败：${errorMessage(error, '请联网后重试')}`);
      },
    });
    queues.set(bookId, { ...queue, isCurrent });
    return queue;
  }

  app.on.online.add(() => queues.forEach((queue) => queue.flush()));
  app.on.accountReset.add(() => queues.clear());

  return { load, queueFor };
}
