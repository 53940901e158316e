// 默写管理: a teacher's online papers, and what can still be done with each.
import { whileBusy } from '../../lib/busy.js';
import { delegate } from '../../lib/delegate.js';
import { fieldValue } from '../../lib/dom.js';
import { serverErrorMessage } from '../../lib/errors.js';
import { paint } from '../../lib/html.js';
import { closeOwnedModal, modalOwnedBy, openModal } from '../../lib/modal.js';
import { showFormError, whileFormWaits } from '../../ui/index.js';
import { futureTime } from '../open-time.js';
import { deletionSheet, papersPage, POLICY_FORM, policySheet } from './view.js';

/** @import { Paper } from './view.js' */

/** @param {App} app */
export function installPapersPage(app) {
  const { cloud, teacherContent, toast } = app;
  const papers = () => /** @type {Paper[] | undefined} */ (teacherContent.view().data?.papers);
  /** @param {HTMLElement} control */
  const paperIdOf = (control) => String(control.dataset.paperId);

  /**
   * Makes a change, reads the list again, and tells how both went.
   * @param {HTMLElement} control its sheet, if it is in one, is closed after the change
   * @param {{ request: () => Promise<unknown>, done: string, failed?: string }} action
   */
  async function change(control, { request, done, failed = '操作失败：' }) {
    const [modal, isCurrent] = [modalOwnedBy(control), app.fence()];
    try {
      await request();
    } catch (error) {
      if (isCurrent()) toast(failed + serverErrorMessage(error, '请稍后重试'));
      return;
    }
    if (!isCurrent()) return;
    closeOwnedModal(modal);
    await teacherContent.load(true);
    if (isCurrent()) toast(teacherContent.view().status === 'error' ? `${done}；列表刷新失败，请重试` : done);
  }

  /**
   * The export page must stop offering the address of a paper that can no longer be opened.
   * @param {string} paperId
   * @param {(paperId: string) => Promise<unknown>} request
   */
  async function endAccess(paperId, request) {
    await request(paperId);
    const last = app.state.ui.lastDictationExport;
    if (last?.paperId !== paperId) return;
    last.revoked = true;
    app.saveState();
  }

  /** @param {HTMLElement} control */
  function deletePaper(control) {
    if (!cloud.configured) return toast('试卷删除服务暂不可用');
    return change(control, {
      request: () =>
        whileBusy(control, '正在删除...', () => endAccess(paperIdOf(control), cloud.deleteDictationPaper)),
      done: '试卷已删除，布置记录、二维码和学生自评已清理',
      failed: '删除失败：',
    });
  }

  /** @param {HTMLFormElement} form */
  function savePolicy(form) {
    const policy = fieldValue(form, 'policy');
    const openAt = policy === 'scheduled' ? futureTime(fieldValue(form, 'openAt')) : null;
    if (policy === 'scheduled' && !openAt) return showFormError(form, '请选择未来的开放时间');
    return change(form, {
      request: () =>
        whileFormWaits(form, '正在保存...', () =>
          cloud.setDictationAnswerPolicy(paperIdOf(form), policy, openAt),
        ),
      done: '开放设置已保存',
      failed: '保存失败：',
    });
  }

  /** @param {(paper: Paper) => import('../../lib/html.js').Markup} sheetOf */
  const showing = (sheetOf) => (/** @type {HTMLElement} */ control) => {
    const paper = papers()?.find(({ id }) => id === paperIdOf(control));
    if (paper) openModal(sheetOf(paper), { kind: 'dictation-paper' });
  };

  app.screens.add('teacher-dictations', () => {
    const read = teacherContent.viewFresh();
    paint(app.root, papersPage(papers(), read));
  });
  teacherContent.changed.add(() => app.state.route === 'teacher-dictations' && app.render());
  app.dispatch.submit.add('teacher-content', delegate({ [`#${POLICY_FORM}`]: savePolicy }));
  app.dispatch.click.add(
    'teacher-content',
    delegate({
      '[data-action="reload-dictation-papers"]': () => teacherContent.load(true),
      '[data-action="assign-dictation-paper"]': (control) => teacherContent.assignPaper(paperIdOf(control)),
      '[data-action="edit-dictation-policy"]': showing(policySheet),
      '[data-action="confirm-delete-dictation-paper"]': showing(deletionSheet),
      '[data-action="delete-dictation-paper"]': deletePaper,
      '[data-action="open-dictation-answers"]': (control) =>
        change(control, {
          request: () => cloud.openDictationAnswers(paperIdOf(control)),
          done: '答案已开放',
        }),
      '[data-action="revoke-dictation-token"]': (control) =>
        change(control, {
          request: () => endAccess(paperIdOf(control), cloud.revokeDictationAccessToken),
          done: '二维码已撤销，布置和自评记录仍保留',
        }),
      '[data-action="cancel-dictation-assignment"]': (control) =>
        change(control, {
          request: () => cloud.cancelDictationAssignment(control.dataset.assignmentId),
          done: '布置已取消，已有学习记录保留',
          failed: '取消失败：',
        }),
      '[data-action="open-teacher-wordbooks"]': () => {
        app.state.library.wordbookSection = 'personal';
        app.navigateTo('books');
      },
    }),
  );
}
