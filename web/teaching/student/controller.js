import { createCachedReads } from '../../lib/cached-reads.js';
import { SECOND_MS } from '../../lib/dates.js';
import { delegate } from '../../lib/delegate.js';
import { fieldValue } from '../../lib/dom.js';
import { errorMessage } from '../../lib/errors.js';
import { paint } from '../../lib/html.js';
import { closeOwnedModal, isOwnedModalCurrent, modalOwnedBy, openModal } from '../../lib/modal.js';
import { canManageTeacherContent, isAdmin, normalizedProfileRole } from '../../lib/roles.js';
import { notice, showFormError, whileFormWaits } from '../../ui/index.js';
import { TASK_FORM_ID, taskFormSheet, taskMarkup } from './tasks.js';
import { pendingPage, recordsMarkup, retryButton, studentMarkup } from './view.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @import { Content } from '../../lib/html.js' */
/** @import { Dashboard, WeakItem } from './learning-data.js' */

/**
 * @typedef {object} Options
 * @property {TeachingShell} shell
 * @property {App['studentData']} data
 * @property {typeof LumaquillLearningStatsView} statsView
 * @property {(profile: Row, profiles: Row[], links: Row[]) => Content} administratorControls
 * @property {(items: WeakItem[]) => Content} weakItemsMarkup
 * @property {() => void} clearPeople
 */

const MAX_AGE = 30 * SECOND_MS;
const RECORDS_SHOWN = 30;
const TREND_DAYS = 7;

/** @param {Options} options */
export function create({ shell, data, statsView, administratorControls, weakItemsMarkup, clearPeople }) {
  const { cloud, root, toast, getActor } = shell;
  /** @type {ReturnType<typeof createCachedReads<Row[]>>} */
  const records = createCachedReads({ getActor, onSettled: () => shell.repaint('learning-records') });
  /** @type {ReturnType<typeof createCachedReads<[profiles: Row[], links: Row[]]>>} */
  const accounts = createCachedReads({ getActor, onSettled: () => shell.repaint('student-detail') });
  /** The students whose task is being created, and the tasks that are being ended. */
  const busy = new Set();

  const shownStudentId = () => shell.getState().ui.studentId;
  const backToPeople = () => shell.navigateTo('people', { recordParent: false });
  /** @param {string} error */
  const warning = (error) =>
    error && notice(`读取失败：${error}`, { tone: 'danger', actions: retryButton() });

  function render(studentId = shownStudentId()) {
    if (!studentId) return backToPeople();
    const { data: dashboard, error } = data.viewDashboard(studentId);
    if (!dashboard)
      return paint(root, pendingPage(error, { loading: '正在读取学习数据…', failed: '读取失败：' }));
    const isStudent = normalizedProfileRole(dashboard.profile) === 'student';
    const markup = studentMarkup(dashboard, {
      day: shell.processedStudyDay(),
      viewer: shell.getProfile(),
      weak: isStudent ? data.viewWeakItems(studentId) : null,
      trend: trendMarkup(dashboard),
      warning: warning(error),
      administration: isAdmin(shell.getProfile()) && administration(dashboard.profile),
    });
    paint(root, markup);
  }

  /** @param {Pick<Dashboard, 'daily' | 'profile'>} dashboard */
  function trendMarkup({ daily, profile }) {
    const points = statsView.dailySeries(daily, TREND_DAYS, shell.processedStudyDay());
    return statsView.trendMarkup(points, { learner: profile.display_name || '该学生' });
  }

  /** @param {Row} profile */
  function administration(profile) {
    const read = () => Promise.all([cloud.getAllProfiles(), cloud.getAllAssignments()]);
    const { data: all, error } = accounts.view('all', MAX_AGE, read);
    if (!all) return warning(error);
    // Only the administrator's list says whether the account may use its own AI relay.
    const listed = all[0].find(({ id }) => id === profile.id);
    return administratorControls(listed ?? profile, ...all);
  }

  function renderRecords() {
    const studentId = shownStudentId();
    if (!studentId) return backToPeople();
    const read = () => cloud.getRecentLearningRecords(studentId, RECORDS_SHOWN);
    const { data: rows, error } = records.view(studentId, MAX_AGE, read);
    const texts = { title: '学习记录', loading: '正在读取学习记录…', failed: '学习记录读取失败：' };
    paint(root, rows && !error ? recordsMarkup(rows) : pendingPage(error, texts));
  }

  /** @param {string} studentId */
  function renderWeakItems(studentId) {
    const { data: items, error } = data.viewWeakItems(studentId);
    const texts = { title: '重点加强', loading: '读取重点加强词...', failed: '读取失败：' };
    paint(root, items && !error ? weakItemsMarkup(items) : pendingPage(error, texts));
  }

  function showTaskForm() {
    const dashboard = data.peekDashboard(shownStudentId() ?? '');
    const allowed =
      canManageTeacherContent(shell.getProfile()) && shell.getState().route === 'student-detail';
    if (!allowed || !dashboard) return toast('当前账号无权布置任务');
    openModal(taskFormSheet(dashboard, shell.processedStudyDay()), { kind: 'student-task' });
  }

  /**
   * One write at a time for each `key`. Resolves with the failure's message, with '' when it worked, and with
   * null when there is nothing to tell.
   * @param {string} key
   * @param {string} studentId
   * @param {() => Promise<unknown>} request
   */
  async function change(key, studentId, request) {
    if (busy.has(key)) return null;
    const actor = getActor();
    busy.add(key);
    const failure = await request().then(
      () => '',
      (error) => errorMessage(error, '请稍后重试'),
    );
    busy.delete(key);
    if (actor !== getActor()) return null;
    invalidate(studentId);
    clearPeople();
    shell.repaint('student-detail');
    return failure;
  }

  /** @param {HTMLFormElement} form */
  async function createTask(form) {
    const { studentId = '' } = form.dataset;
    const task = {
      student_id: studentId,
      book_id: fieldValue(form, 'bookId'),
      daily_new_words: Number(fieldValue(form, 'dailyNewWords')),
      start_date: fieldValue(form, 'startDate'),
      due_date: fieldValue(form, 'dueDate'),
      note: fieldValue(form, 'note').trim(),
    };
    if (task.due_date < task.start_date) return showFormError(form, '截止日期不能早于开始日期');
    const modal = modalOwnedBy(form);
    const request = () => whileFormWaits(form, '创建中...', () => cloud.createLearningTask(task));
    const failure = await change(studentId, studentId, request);
    if (failure === null) return;
    if (!failure) closeOwnedModal(modal);
    const message = failure ? `任务创建失败：${failure}` : '学习任务已创建';
    if (isOwnedModalCurrent(modal)) showFormError(form, message);
    else toast(message);
  }

  /** @param {HTMLButtonElement} button */
  async function endTask(button) {
    const { endTask: taskId = '' } = button.dataset;
    button.disabled = true;
    const request = () => cloud.updateLearningTaskStatus(taskId, 'cancelled');
    const failure = await change(taskId, shownStudentId() ?? '', request);
    if (failure !== null) toast(failure ? `任务更新失败：${failure}` : '任务已结束');
  }

  /** @param {string} [studentId] by default everybody */
  function invalidate(studentId) {
    data.invalidate(studentId);
    records.invalidate(studentId);
    accounts.invalidate();
  }

  return {
    render,
    renderRecords,
    renderWeakItems,
    showTaskForm,
    trendMarkup,
    taskMarkup,
    invalidate,
    forgetFailures: () => [data, records, accounts].forEach((cache) => cache.forgetFailures()),
    reset: () => [data, records, accounts].forEach((cache) => cache.reset()),
    handleClick: delegate({ '[data-action="new-student-task"]': showTaskForm, '[data-end-task]': endTask }),
    handleSubmit: delegate({ [`#${TASK_FORM_ID}`]: createTask }),
  };
}
