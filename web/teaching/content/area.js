import { delegate } from '../../lib/delegate.js';
import { errorMessage } from '../../lib/errors.js';
import { userWordbookRevisionId } from '../../lib/user-wordbooks.js';
import { createAssignmentForm } from './assignment-form.js';
import { teachingBlock } from './book-block.js';
import { createDashboard } from './dashboard.js';

/** @import { Content } from '../../lib/html.js' */

/**
 * @param {App} app
 * @param {TeachingShell} shell
 */
export function installTeacherContent(app, shell) {
  const rules = LumaquillTeacherContent;
  const dashboard = createDashboard(shell);
  /** @type {((book: UserWordbook, items: readonly StudyItem[]) => Content)[]} Other areas' buttons for a book. */
  const bookTools = [];

  /** After any change of who has what. */
  function assignmentsChanged() {
    dashboard.markStale();
    app.studentDetail.invalidate();
  }

  const form = createAssignmentForm({ shell, rules, dashboard, onAssigned: assignmentsChanged });

  /** @param {HTMLButtonElement} button */
  async function cancelAssignment(button) {
    const isCurrent = app.fence();
    button.disabled = true;
    try {
      await app.cloud.cancelTeacherWordbookAssignment(button.dataset.cancelWordbookAssignment ?? '');
    } catch (error) {
      button.disabled = false;
      if (isCurrent()) app.toast(`取消失败：${errorMessage(error, '请稍后重试')}`);
      return;
    }
    if (!isCurrent()) return;
    assignmentsChanged();
    app.toast('布置已取消，已有学习记录保留');
    await dashboard.load();
  }

  app.userWordbooks.detailBlocks.push((book, items) => {
    const isOwn = book.catalogKind === 'personal' && book.owner_id === app.getOwnerId();
    if (!isOwn || book.audience !== 'teacher' || !rules.canManage(app.getProfile())) return null;
    return teachingBlock(book, dashboard.viewFresh(), {
      day: app.processedStudyDay(),
      unfolded: Boolean(app.root.querySelector('.book-assignments[open]')),
      tools: bookTools.map((tool) => tool(book, items)),
    });
  });
  app.userWordbooks.changed.add(assignmentsChanged);
  dashboard.changed.add(() => shell.repaint('user-wordbook'));

  app.dispatch.submit.add('teacher-content', form.handleSubmit);
  app.dispatch.click.add(
    'teacher-content',
    delegate({
      '[data-action="assign-wordbook"]': () =>
        form.open('wordbook', userWordbookRevisionId(app.userWordbooks.selectedUserWordbook())),
      '[data-cancel-wordbook-assignment]': cancelAssignment,
    }),
  );

  return {
    ...dashboard,
    bookTools,
    assignPaper: (/** @type {string} */ paperId) => form.open('paper', paperId),
  };
}
