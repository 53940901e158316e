import { failure } from '../failure.js';
import { addToolResult, isActive } from './task.js';

/** @import { Task } from './types.js' */

const REMOVAL_NOTE = '用户已删除此附件，不能再读取或引用其内容。保留此前实际完成的业务操作及回执。';

/**
 * The attachments of the focused task.
 * @param {import('./workspace.js').Workspace} workspace
 */
export function attachmentOperations(workspace) {
  /** @param {string} id */
  function locate(id) {
    const task = workspace.identity() && workspace.focused;
    if (!task) throw failure('ASSISTANT_TASK_MISSING', '请先登录并打开原会话');
    const attachment = task.attachments.find((kept) => kept.id === id);
    if (!attachment) throw failure('ASSISTANT_ATTACHMENT_MISSING', '附件已不存在');
    return { task, attachment };
  }

  /**
   * The task keeps showing the attachment until its removal is stored, so that a page closed in between
   * finds it again rather than having shown it gone.
   * @param {Task} task
   * @param {AssistantAttachment} attachment
   */
  async function saveWithout(task, attachment) {
    const before = { attachments: task.attachments, messages: [...task.messages] };
    task.attachments = task.attachments.filter((kept) => kept !== attachment);
    const result = { attachmentId: attachment.id, removed: true, message: REMOVAL_NOTE };
    addToolResult(task, { name: 'attachment_removed' }, result);
    // The record is taken at once, from the task as it will be.
    const saved = workspace.checkpoint(task, { allowStopped: true });
    const after = { attachments: task.attachments, messages: task.messages };
    Object.assign(task, before);
    try {
      await saved;
    } catch {
      throw failure('ASSISTANT_CHECKPOINT_FAILED', '附件删除未能保存，请重试');
    }
    if (!workspace.isCurrent(task))
      throw failure('ASSISTANT_STALE_ACCOUNT', '账号或会话已变化，请重新打开附件');
    Object.assign(task, after);
  }

  return {
    /** @param {string} id */
    getAttachment: (id) => ({ ...locate(id).attachment }),

    /** @param {string} id */
    async removeAttachment(id) {
      const { task, attachment } = locate(id);
      // A run that has already ended in its status is only saving it: the learner sees it as over.
      if (task.running && !isActive(task)) await task.running;
      if (task.running || task.attachmentSave || isActive(task)) {
        throw failure('ASSISTANT_BUSY', '请先停止当前任务后再删除附件');
      }
      task.attachmentSave = saveWithout(task, attachment);
      try {
        await task.attachmentSave;
      } finally {
        task.attachmentSave = null;
        workspace.publish(task, { activity: false });
      }
      return workspace.snapshot();
    },
  };
}
