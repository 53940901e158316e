// Lists and changes the stored conversations and their folders.

import { isActive, isUnread } from '../engine/task.js';
import { failure } from '../failure.js';
import { historyMetadata } from './records.js';
import { missingHistory, staleHistory } from './selection.js';

/** @import { HistoryEntry, HistoryRequest } from '../engine/types.js' */

const LONGEST_NAME = 120;

/** @param {unknown} title */
function checkedName(title) {
  const name = String(title ?? '').trim();
  if (!name || [...name].length > LONGEST_NAME) throw failure('ASSISTANT_HISTORY_NAME', '名称须为1至120个字');
  return name;
}

/** @param {import('../engine/workspace.js').Workspace} workspace */
export function historyOperations(workspace) {
  const { store } = workspace;

  /**
   * Runs behind the queued checkpoints, and before the later ones, for whoever is signed in now.
   * @template T
   * @param {(ownerId: string) => T | Promise<T>} work
   */
  async function asOwner(work) {
    const identity = workspace.requireIdentity();
    return workspace.enqueue(async () => {
      if (!workspace.isSignedIn(identity)) throw staleHistory();
      const result = await work(identity.userId);
      if (!workspace.isSignedIn(identity)) throw staleHistory();
      return result;
    });
  }

  /**
   * @param {HistoryEntry} entry
   * @returns {HistoryEntry}
   */
  function withLiveStatus(entry) {
    const task = workspace.find(entry.id);
    if (!task) return isActive(entry) ? { ...entry, status: 'paused' } : entry;
    const { status, completionVersion, readCompletionVersion } = task;
    return { ...entry, status, completionVersion, readCompletionVersion, unread: isUnread(task) };
  }

  /** @param {string} id */
  function refuseWhileRunning(id) {
    const task = workspace.find(id);
    if (task?.running || task?.attachmentSave)
      throw failure('ASSISTANT_BUSY', '请先停止当前任务后再删除记录');
  }

  return {
    /** @param {HistoryRequest} [request] */
    listHistory: (request) =>
      asOwner(async (ownerId) => {
        const page = await store?.list(ownerId, request);
        const items = page?.items ?? workspace.tasks.map(historyMetadata);
        return { items: items.map(withLiveStatus), nextCursor: page?.nextCursor ?? null };
      }),

    /** @type {(id: string, version: number) => Promise<boolean>} */
    async markRead(id, version) {
      const task = workspace.identity() && workspace.focused;
      if (task?.id !== id) return false;
      const applies = () => workspace.isCurrent(task) && isUnread(task) && task.completionVersion === version;
      // The page hears of a completion just before its checkpoint is queued.
      await workspace.flush();
      const isStored = await workspace.enqueue(
        () => applies() && (store?.markRead(task.ownerId, id, version) ?? true),
      );
      if (!isStored || !applies()) return false;
      task.readCompletionVersion = version;
      workspace.publish(task, { activity: false });
      return true;
    },

    /** @type {(id: string, changes: { title?: string, pinned?: boolean, folderId?: string }) => Promise<HistoryEntry>} */
    updateHistory: (id, changes) =>
      asOwner(async (ownerId) => {
        const entry = await store?.updateHistory(ownerId, id, {
          updatedAt: workspace.now(),
          ...('title' in changes && { title: checkedName(changes.title), customTitle: true }),
          ...('pinned' in changes && { pinned: changes.pinned === true }),
          ...('folderId' in changes && { folderId: String(changes.folderId ?? '') }),
        });
        if (!entry) throw missingHistory('会话或文件夹不存在');
        const task = workspace.find(id);
        if (task) {
          const { title, customTitle, pinned, folderId, updatedAt } = entry;
          Object.assign(task, { title, customTitle, pinned, folderId, updatedAt });
          workspace.publish(task, { activity: false });
        }
        return withLiveStatus(entry);
      }),

    /** @param {string} id */
    deleteHistory: (id) =>
      asOwner(async (ownerId) => {
        refuseWhileRunning(id);
        if (!(await store?.deleteHistory(ownerId, id))) throw missingHistory();
        const { focused } = workspace;
        if (focused?.id !== id) return;
        focused.controller.abort();
        workspace.focus(null);
        workspace.background.delete(id);
        workspace.notify();
      }),

    /** @param {HistoryRequest} [request] */
    listFolders: (request) =>
      asOwner(
        async (ownerId) => (await store?.listFolders(ownerId, request)) ?? { items: [], nextCursor: null },
      ),

    /** @param {string} title */
    createFolder: (title) =>
      asOwner(async (ownerId) => {
        const now = workspace.now();
        const fields = { id: workspace.createId(), title: checkedName(title), pinned: false };
        const folder = await store?.putFolder(ownerId, { ...fields, startedAt: now, updatedAt: now }, true);
        if (!folder) throw failure('ASSISTANT_CHECKPOINT_FAILED', '会话记录存储暂不可用');
        return folder;
      }),

    /**
     * @param {string} id
     * @param {{ title?: string, pinned?: boolean }} changes
     */
    updateFolder: (id, changes) =>
      asOwner(async (ownerId) => {
        const folder = await store?.putFolder(ownerId, {
          id,
          updatedAt: workspace.now(),
          ...('title' in changes && { title: checkedName(changes.title) }),
          ...('pinned' in changes && { pinned: changes.pinned === true }),
        });
        if (!folder) throw missingHistory('文件夹不存在');
        return folder;
      }),

    /** @param {string} id */
    deleteFolder: (id) =>
      asOwner(async (ownerId) => {
        if (!(await store?.deleteFolder(ownerId, id))) throw missingHistory('文件夹不存在');
        if (workspace.nextFolder?.id === id) workspace.nextFolder = null;
        for (const task of workspace.tasks.filter(({ folderId }) => folderId === id)) {
          task.folderId = '';
          workspace.publish(task, { activity: false });
        }
      }),
  };
}
