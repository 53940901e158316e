import { DEFAULT_DAILY_NEW_WORDS, MOST_DAILY_NEW_WORDS } from '../../lib/assignments.js';
import { addDateKey } from '../../lib/dates.js';
import { delegate } from '../../lib/delegate.js';
import { fieldValue } from '../../lib/dom.js';
import { errorMessage } from '../../lib/errors.js';
import { html } from '../../lib/html.js';
import {
  closeOwnedModal,
  currentModal,
  isOwnedModalCurrent,
  modalOwnedBy,
  openModal,
} from '../../lib/modal.js';
import { checkbox, formActions, input, sheet, showFormError, whileFormWaits } from '../../ui/index.js';

/** @import { Row } from '../../backend/client/index.js' */
/** @import { Dashboard } from './dashboard.js' */

const FORM_ID = 'teacherAssignmentForm';
const TITLES = { wordbook: '布置词书学习', paper: '布置默写试卷' };
const DEFAULT_DAYS = 7;

/**
 * Gives a word book's revision or a paper to some of the teacher's students.
 * @param {object} options
 * @param {TeachingShell} options.shell
 * @param {typeof LumaquillTeacherContent} options.rules
 * @param {Dashboard} options.dashboard
 * @param {() => void} options.onAssigned
 */
export function createAssignmentForm({ shell, rules, dashboard, onAssigned }) {
  const { cloud, toast, getActor } = shell;
  const whereabouts = () => `${getActor()} ${shell.getState().route}`;

  /**
   * @param {keyof typeof TITLES} kind
   * @param {string} id of the revision or the paper
   */
  async function open(kind, id) {
    if (!rules.canManage(shell.getProfile())) return;
    const [askedFrom, modal] = [whereabouts(), currentModal()];
    // A student may have accepted an invitation a moment ago.
    const { data, error } = await dashboard.load(true);
    if (askedFrom !== whereabouts() || modal !== currentModal()) return;
    if (error) return toast(`学生列表读取失败：${error}`);
    if (!data?.students.length) return toast('暂无可布置的已关联学生');
    const form = html`<form id="${FORM_ID}" class="stack" data-kind="${kind}" data-id="${id}" novalidate>
      ${studentChoices(data.students)}${kind === 'paper' ? paperFields() : wordbookFields()}
    </form>`;
    openModal(sheet({ title: TITLES[kind], actions: formActions(FORM_ID, '确认布置') }, form), {
      kind: 'assignment',
    });
  }

  function wordbookFields() {
    const today = shell.processedStudyDay();
    return html`
      ${input({ label: '每日新词', name: 'dailyNewWords', type: 'number', value: DEFAULT_DAILY_NEW_WORDS, attrs: { min: 1, max: MOST_DAILY_NEW_WORDS } })}
      <div class="columns">
        ${input({ label: '开始日期', name: 'startDate', type: 'date', value: today })}
        ${input({ label: '截止日期', name: 'dueDate', type: 'date', value: addDateKey(today, DEFAULT_DAYS) })}
      </div>`;
  }

  function paperFields() {
    const due = new Date();
    due.setDate(due.getDate() + DEFAULT_DAYS);
    return input({
      label: '截止时间（可选）',
      name: 'dueAt',
      type: 'datetime-local',
      value: rules.localDateTime(due),
    });
  }

  /**
   * Throws what is wrong with the form.
   * @param {HTMLFormElement} form
   * @returns {{ studentIds: string[], send: () => Promise<unknown> }}
   */
  function requestOf(form) {
    const { kind, id = '' } = form.dataset;
    const studentIds = new FormData(form).getAll('studentId');
    /** @param {string} name A half-typed date reads as empty, which would mean that there is none. */
    const value = (name) => (form[name].validity.badInput ? 'invalid' : fieldValue(form, name));
    if (kind === 'paper') {
      const paper = rules.normalizePaperAssignment({ studentIds, dueAt: value('dueAt') });
      return { ...paper, send: () => cloud.assignDictationPaper(id, paper.studentIds, paper.dueAt) };
    }
    const book = rules.normalizeWordbookAssignment({
      studentIds,
      startDate: value('startDate'),
      dueDate: value('dueDate'),
      dailyNewWords: value('dailyNewWords'),
    });
    return { ...book, send: () => cloud.assignTeacherWordbook({ ...book, revisionId: id }) };
  }

  /** @param {HTMLFormElement} form */
  async function submit(form) {
    if (form.inert) return;
    let request;
    try {
      request = requestOf(form);
    } catch (error) {
      return showFormError(form, errorMessage(error));
    }

    const [actor, modal] = [getActor(), modalOwnedBy(form)];
    try {
      await whileFormWaits(form, '正在布置...', request.send);
    } catch (error) {
      const message = `布置失败：${errorMessage(error, '请稍后重试')}`;
      if (isOwnedModalCurrent(modal)) showFormError(form, message);
      else if (actor === getActor()) toast(message);
      return;
    }
    if (actor !== getActor()) return;
    closeOwnedModal(modal);
    onAssigned();
    const { error } = await dashboard.load(true);
    if (actor === getActor())
      toast(`已布置给 ${request.studentIds.length} 名学生${error && '；列表刷新失败，请重试'}`);
  }

  return { open, handleSubmit: delegate({ [`#${FORM_ID}`]: submit }) };
}

/** @param {Row[]} students */
function studentChoices(students) {
  const boxes = students.map(({ id, display_name: name, email }) =>
    checkbox({ label: name || '学生', hint: email, name: 'studentId', value: id }),
  );
  return html`<fieldset class="student-choices">
    <legend class="field-label">选择学生</legend>
    <div>${boxes}</div>
  </fieldset>`;
}
