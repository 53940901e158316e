// Archiving a word book, and deleting it with what was learnt from it.
import { delay } from '../lib/async.js';
import { whileBusy } from '../lib/busy.js';
import { errorDetails, errorMessage, warn } from '../lib/errors.js';
import { html, paint } from '../lib/html.js';
import { closeOwnedModal, isOwnedModalCurrent, modalOwnedBy, openModal } from '../lib/modal.js';
import { canManageTeacherContent } from '../lib/roles.js';
import { ownWordbookLabel, userWordbookTitle } from '../lib/user-wordbooks.js';
import { button, sheet } from '../ui/index.js';

const SYNC_WAIT_MS = 15_000;
const SYNC_POLL_MS = 50;

/** What is still to do when a book is gone but its deletion did not run to the end. */
const AFTERMATHS = {
  refresh: {
    text: '词书已删除，学习记录刷新失败。请重试刷新。',
    label: '刷新记录',
    action: 'refresh-after-user-wordbook-deletion',
  },
  cleanup: {
    text: '词书已删除，部分内容清理尚未完成。请重试完成清理。',
    label: '重试清理',
    action: 'retry-delete-user-wordbook',
  },
};

/** @param {{ app: App, books: WordbookCatalog }} options */
export function create({ app, books }) {
  /** @type {{ holdsSync: boolean } | null} */
  let deletion = null;

  function selectedOwnBook() {
    const book = books.selectedUserWordbook();
    return book?.catalogKind === 'personal' && book.owner_id === app.getOwnerId() ? book : null;
  }

  function showArchiveUserWordbookConfirmation() {
    const [book, profile] = [selectedOwnBook(), app.getProfile()];
    if (!book) return;
    const text =
      book.audience === 'teacher' && canManageTeacherContent(profile)
        ? '归档后不能再布置、创建新版本或生成试卷；已有布置、学习结果和学习历史会保留。'
        : `归档后不再显示在“${ownWordbookLabel(profile)}”，已有学习历史会保留。`;
    const confirm = button('确认归档', { variant: 'primary', action: 'confirm-archive-user-wordbook' });
    openModal(dialog(`归档“${userWordbookTitle(book)}”？`, text, confirm));
  }

  /** @param {HTMLElement} control */
  async function archiveSelectedUserWordbook(control) {
    const [book, isCurrent] = [selectedOwnBook(), app.fence()];
    if (!book) return;
    if (!app.hasSession()) return app.toast('词书归档服务暂不可用');
    try {
      await whileBusy(control, '正在归档...', () => app.cloud.archiveUserWordbook(book.id));
      if (isCurrent()) await returnToList(book.id, control, '词书已归档，学习历史已保留');
    } catch (error) {
      if (isCurrent()) app.toast(`归档失败：${errorMessage(error)}`);
    }
  }

  function showDeleteUserWordbookConfirmation() {
    const book = selectedOwnBook();
    if (!book) return;
    const text =
      '词书、全部版本和能确定来源的关联学习记录将永久删除，无法恢复。无法归属的旧统计会保留。' +
      (book.audience === 'teacher' ? '已布置的任务和关联默写试卷也会删除。' : '');
    const confirm = button('永久删除', { variant: 'destructive', action: 'confirm-delete-user-wordbook' });
    openModal(dialog(`删除“${userWordbookTitle(book)}”？`, text, confirm));
  }

  /** @param {HTMLElement} control */
  async function deleteSelectedUserWordbook(control) {
    const book = selectedOwnBook();
    if (book) await runDeletion(book.id, control);
  }

  /** @param {HTMLElement} control names the book in `data-wordbook-id` */
  function retryUserWordbookDeletion(control) {
    return runDeletion(String(control.dataset.wordbookId), control);
  }

  /**
   * @param {string} wordbookId
   * @param {HTMLElement} control
   */
  async function runDeletion(wordbookId, control) {
    if (deletion) return;
    const run = { holdsSync: false };
    deletion = run;
    const sameAccount = app.fence();
    const isCurrent = () => deletion === run && sameAccount();
    const modal = modalOwnedBy(control);
    let deleted = false;
    try {
      await whileBusy(control, '正在删除...', async () => {
        await finishSync();
        // Until here, closing the dialog calls the deletion off.
        if (!isCurrent() || (modal && !isOwnedModalCurrent(modal))) return;
        // No upload may bring back a record between the deletion and this device hearing of it.
        run.holdsSync = true;
        app.sync.cancelScheduledSync();
        await app.privateLibrary.deleteUserWordbook(wordbookId);
        deleted = true;
        if (isCurrent()) await reconcile();
      });
      if (deleted && isCurrent()) await returnToList(wordbookId, control, '词书已删除');
    } catch (error) {
      const cleanupPending = errorDetails(error).code === 'DELETION_CLEANUP_PENDING';
      if (cleanupPending && isCurrent()) await reconcile().catch(warn('Learning history refresh failed'));
      if (!isCurrent()) return;
      if (deleted || cleanupPending)
        showAftermath(AFTERMATHS[deleted ? 'refresh' : 'cleanup'], wordbookId, control);
      app.toast(`删除未完成：${errorMessage(error)}`);
    } finally {
      if (isCurrent() && run.holdsSync) app.scheduleSync();
      if (deletion === run) deletion = null;
    }
  }

  /**
   * The same deletion for a caller that has asked the learner itself, and reports a failure itself.
   * @param {string} wordbookId
   */
  async function deleteUserWordbook(wordbookId) {
    if (deletion) throw new Error('另一本词书正在删除，请稍后重试');
    const [run, isCurrent] = [{ holdsSync: false }, app.fence()];
    deletion = run;
    try {
      await finishSync();
      if (!isCurrent()) throw new Error('账号已切换');
      run.holdsSync = true;
      app.sync.cancelScheduledSync();
      const receipt = await app.privateLibrary.deleteUserWordbook(wordbookId);
      if (!isCurrent()) return receipt;
      await reconcile();
      if (selectedOwnBook()?.id === wordbookId) books.clearSelection();
      books.changed.emit();
      return receipt;
    } finally {
      if (isCurrent() && run.holdsSync) app.scheduleSync();
      if (deletion === run) deletion = null;
    }
  }

  /** The history reset keeps only what the server has, so it must have everything first. */
  async function finishSync() {
    const deadline = performance.now() + SYNC_WAIT_MS;
    while (app.sync.isRunning()) {
      if (performance.now() > deadline) throw new Error('学习记录仍在同步，请稍后重试');
      await delay(SYNC_POLL_MS);
    }
    await app.sync.flushCloudSync(false);
    if (app.sync.hasSyncableCloudChanges()) throw new Error('请先完成学习记录同步，再删除词书');
  }

  function reconcile() {
    return app.sync.reconcileCloudLearningHistoryReset(app.getOwnerId());
  }

  /**
   * @param {typeof AFTERMATHS.refresh} aftermath
   * @param {string} wordbookId
   * @param {HTMLElement} control
   */
  function showAftermath({ text, label, action }, wordbookId, control) {
    const modal = modalOwnedBy(control);
    const retry = button(label, { variant: 'primary', action, attrs: { 'data-wordbook-id': wordbookId } });
    if (modal && isOwnedModalCurrent(modal)) paint(modal, dialog('词书已删除', text, retry));
    else openModal(dialog('词书已删除', text, retry));
  }

  /** @param {HTMLElement} control */
  async function refreshAfterUserWordbookDeletion(control) {
    const isCurrent = app.fence();
    try {
      await whileBusy(control, '正在刷新...', reconcile);
      if (isCurrent()) await returnToList(String(control.dataset.wordbookId), control, '词书已删除');
    } catch (error) {
      if (isCurrent()) app.toast(`删除未完成：${errorMessage(error)}`);
    }
  }

  /**
   * @param {string} wordbookId
   * @param {HTMLElement} control
   * @param {string} message
   */
  function returnToList(wordbookId, control, message) {
    const { deletions } = books.catalog();
    deletions.jobs = deletions.jobs.filter((job) => job.wordbook_id !== wordbookId);
    closeOwnedModal(modalOwnedBy(control));
    books.dropBooks(({ id }) => id === wordbookId);
    books.clearSelection();
    books.changed.emit();
    const loading = books.loadUserWordbookCatalog(true);
    app.state.library.wordbookSection = 'personal';
    app.navigateTo('books', { recordParent: false });
    app.toast(message);
    return loading;
  }

  return {
    showArchiveUserWordbookConfirmation,
    archiveSelectedUserWordbook,
    showDeleteUserWordbookConfirmation,
    deleteSelectedUserWordbook,
    deleteUserWordbook,
    retryUserWordbookDeletion,
    refreshAfterUserWordbookDeletion,
    holdsSync: () => Boolean(deletion?.holdsSync),
    forgetDeletion: () => void (deletion = null),
  };
}

/**
 * @param {string} title
 * @param {string} text
 * @param {import('../lib/html.js').Content} confirm
 */
function dialog(title, text, confirm) {
  const actions = [button('取消', { action: 'modal-close' }), confirm];
  return sheet({ title, size: 'small', actions }, html`<p>${text}</p>`);
}
