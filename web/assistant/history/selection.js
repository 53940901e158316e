// Which conversation is open.

import { createRequestCounter, shared } from '../../lib/async.js';
import { failure } from '../failure.js';
import { restoreRecord } from './records.js';

/** @import { SessionIdentity, Task, TaskSnapshot } from '../engine/types.js' */

export const staleHistory = () => failure('ASSISTANT_STALE_ACCOUNT', '账号或会话已变化，请重新打开记录');
export const missingHistory = (message = '会话记录不存在') => failure('ASSISTANT_HISTORY_MISSING', message);

/** @param {import('../engine/workspace.js').Workspace} workspace */
export function selectionOperations(workspace) {
  const { store } = workspace;
  const selections = createRequestCounter();
  /** @type {Map<string, Promise<TaskSnapshot | null>>} */
  const restoring = new Map();

  /**
   * Reopens the conversation that was open last time, once for each sign-in.
   * @returns {Promise<TaskSnapshot | null>}
   */
  async function ready() {
    const identity = workspace.identity();
    if (!identity || !store || workspace.focused || workspace.restoredOwner === identity.userId) {
      workspace.restoredOwner = identity?.userId ?? '';
      return workspace.snapshot();
    }
    const { generation } = workspace;
    return shared(restoring, `${identity.userId}:${generation}`, async () => {
      const record = await workspace.enqueue(() => store.get(identity.userId));
      if (generation !== workspace.generation || !workspace.isSignedIn(identity)) return null;
      return show(identity, restoreRecord(record, identity, workspace.createId));
    });
  }

  /**
   * @param {SessionIdentity} identity
   * @param {Task | null} task
   */
  function show(identity, task) {
    workspace.restoredOwner = identity.userId;
    workspace.focus(task);
    workspace.notify();
    return workspace.snapshot();
  }

  /**
   * @param {SessionIdentity} identity
   * @param {string} id
   */
  async function load(identity, id) {
    const record = await store?.getTask(identity.userId, id);
    if (!record) throw missingHistory();
    const task = restoreRecord(record, identity, workspace.createId);
    if (!task) throw missingHistory('会话记录无法读取');
    return task;
  }

  /**
   * @param {string | null} id
   * @param {string} [folderId] for the next new task
   */
  function select(id, folderId = '') {
    const identity = workspace.requireIdentity();
    const isLatest = selections.begin();
    const { focused } = workspace;
    const check = () => {
      if (!isLatest() || focused !== workspace.focused || !workspace.isSignedIn(identity))
        throw staleHistory();
    };
    return workspace.enqueue(async () => {
      check();
      const task = id ? (workspace.find(id) ?? (await load(identity, id))) : null;
      check();
      await store?.setActive(identity.userId, id);
      check();
      workspace.nextFolder = folderId ? { id: folderId, identity } : null;
      return show(identity, task);
    });
  }

  return {
    ready,

    /** @param {string} id */
    async openHistory(id) {
      if (!id || typeof id !== 'string') throw missingHistory();
      workspace.identity();
      if (workspace.focused?.attachmentSave) throw failure('ASSISTANT_BUSY', '正在保存附件更改，请稍后切换');
      return select(id);
    },

    /** @param {{ folderId?: string }} [request] */
    async newTask({ folderId } = {}) {
      workspace.identity();
      const { focused } = workspace;
      if (focused?.attachmentSave) throw failure('ASSISTANT_BUSY', '正在保存附件更改，请稍后新建对话');
      if (focused) await workspace.checkpoint(focused, { allowStopped: true });
      return select(null, folderId);
    },
  };
}
