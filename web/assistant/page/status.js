// What the page knows besides the task: whether the last one is back yet, the quota, and what has been read.

import { errorMessage, warn } from '../../lib/errors.js';

/** @import { PageContext, Row, TaskSnapshot } from './types.js' */

/** @param {PageContext} page */
export function createStatus({ engine, getProfile, getQuota, update, attempt, fence }) {
  const blank = () => ({ restoring: false, restoreError: '', restored: false });
  let restore = blank();
  /** @type {{ readFor: string, quota?: Row, readAt: number }} */
  let loaded = { readFor: '', readAt: 0 };
  let markedCompletion = '';

  async function ready() {
    const own = { restoring: true, restoreError: '', restored: true };
    restore = own;
    update();
    try {
      await engine.ready();
    } catch (error) {
      own.restoreError = errorMessage(error, '任务读取失败，请重试');
    }
    own.restoring = false;
    update();
  }

  async function loadQuota() {
    const isSameOwner = fence();
    loaded.readFor = readerKey();
    const quota = await getQuota().catch(warn('The assistant’s quota could not be read'));
    if (!quota || !isSameOwner()) return;
    loaded = { ...loaded, quota, readAt: Date.now() };
    update();
  }

  const readerKey = () => `${getProfile()?.id}:${getProfile()?.role}`;

  /** @param {TaskSnapshot | null} task */
  function quotaOf(task) {
    if (!task?.quota) return loaded.quota;
    const isNewer = !task.quotaUpdatedAt || task.quotaUpdatedAt >= loaded.readAt;
    return isNewer || loaded.quota?.configured === false ? task.quota : loaded.quota;
  }

  return {
    ready,
    loadQuota,

    /** An administrator may have set the assistant up since the last visit. */
    enter() {
      if (!restore.restored) ready();
      if (loaded.readFor !== readerKey() || !loaded.quota?.enabled) loadQuota();
    },

    /** @param {TaskSnapshot | null} task */
    view: (task) => ({ ...restore, quota: quotaOf(task) }),

    /**
     * Once for each completion, so that a failure is not reported again and again.
     * @param {TaskSnapshot} task
     */
    markRead({ id, completionVersion }) {
      const completion = `${id}:${completionVersion}`;
      if (completion === markedCompletion) return;
      markedCompletion = completion;
      attempt('已读状态保存失败', () => engine.markRead(id, completionVersion));
    },

    reset() {
      restore = blank();
      loaded = { readFor: '', readAt: 0 };
      markedCompletion = '';
    },
  };
}
