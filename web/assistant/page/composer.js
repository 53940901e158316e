// What the learner is about to send. Each conversation keeps its own draft.

/** @import { PageContext } from './types.js' */

/**
 * @typedef {object} Draft
 * @property {string} text
 * @property {AssistantAttachment[]} attachments
 * @property {{ messageId: string, before: Draft }} [edit] the message being rewritten, and the draft set aside
 */

/** @returns {Draft} */
const blankDraft = () => ({ text: '', attachments: [] });

/** @param {PageContext} page */
export function createComposer({ engine, update, attempt, fence, onChooseFile, onPreviewAttachment }) {
  /** @type {Map<string, Draft>} By task id; a conversation that has not begun has the empty one. */
  const drafts = new Map();
  /** @type {{ taskId: string, close: () => void } | null} */
  let preview = null;
  let removing = false;

  const shownTaskId = () => engine.current()?.id ?? '';

  function draft(taskId = shownTaskId()) {
    const kept = drafts.get(taskId) ?? blankDraft();
    drafts.set(taskId, kept);
    return kept;
  }

  /** @param {Draft} next */
  function replaceDraft(next, taskId = shownTaskId()) {
    drafts.set(taskId, next);
    update();
  }

  /** @param {string | undefined} folderId where a new conversation goes */
  function send(folderId) {
    const [taskId, sent, isSameOwner] = [shownTaskId(), draft(), fence()];
    replaceDraft(sent.edit?.before ?? blankDraft());
    return attempt('任务未能开始', async () => {
      try {
        await engine.submit(sent.text, {
          attachments: sent.attachments,
          folderId,
          editedMessageId: sent.edit?.messageId,
        });
      } catch (error) {
        if (isSameOwner()) replaceDraft(sent, taskId);
        throw error;
      }
    });
  }

  /** @param {string} messageId */
  function edit(messageId) {
    const message = engine.current()?.messages.find(({ id, role }) => id === messageId && role === 'user');
    if (!message) return;
    const before = draft().edit?.before ?? draft();
    replaceDraft({ text: message.content, attachments: [], edit: { messageId, before } });
  }

  function attach() {
    const chosenFor = draft();
    return attempt('读取文件失败', async () => chosenFor.attachments.push(...(await onChooseFile())));
  }

  /** @param {string} id */
  async function detach(id) {
    const { attachments } = draft();
    const index = attachments.findIndex((attachment) => attachment.id === id);
    if (index >= 0) attachments.splice(index, 1);
    else {
      removing = true;
      await attempt('附件删除未能保存', () => engine.removeAttachment(id));
      removing = false;
    }
    update();
  }

  /** @param {string} id */
  function openPreview(id) {
    return attempt('附件预览暂时不可用', () => {
      const taskId = shownTaskId();
      const attachment = draft().attachments.find((drafted) => drafted.id === id) ?? engine.getAttachment(id);
      const { ready, close } = onPreviewAttachment(attachment, { isCurrent: () => taskId === shownTaskId() });
      preview = { taskId, close };
      return ready;
    });
  }

  /** @param {string} [unlessOf] the task whose preview may stay */
  function closePreview(unlessOf) {
    if (!preview || preview.taskId === unlessOf) return;
    preview.close();
    preview = null;
  }

  return {
    ...{ draft, send, edit, attach, detach, openPreview, closePreview },
    cancelEdit: () => replaceDraft(draft().edit?.before ?? draft()),
    isRemoving: () => removing,
    reset() {
      closePreview();
      drafts.clear();
    },
  };
}
