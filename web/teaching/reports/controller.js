import { isCalendarDay } from '../../lib/assignments.js';
import { createCachedReads } from '../../lib/cached-reads.js';
import { MINUTE_MS, addDateKey, currentWeekStart } from '../../lib/dates.js';
import { dateOf, lastActiveDay } from '../../lib/day-counters.js';
import { delegate } from '../../lib/delegate.js';
import { fieldValue } from '../../lib/dom.js';
import { errorMessage, errorWith } from '../../lib/errors.js';
import { paint } from '../../lib/html.js';
import { canManageTeacherContent } from '../../lib/roles.js';
import { button, errorState, loadingState } from '../../ui/index.js';

/** @import { DayRow } from '../../lib/day-counters.js' */
/** @import { Content } from '../../lib/html.js' */
/** @typedef {{ studentId: string, type: ReportModel['reportType'], start: string, latest: string }} Selection */

/**
 * @typedef {object} Options
 * @property {TeachingShell} shell
 * @property {typeof LumaquillLearningReportView} view
 * @property {number} weakFrom the scheduler's weakness threshold
 * @property {() => void} saveState
 * @property {(studentId: string) => DayRow[] | null} dailyRows null while they are being read; a repaint follows
 * @property {(report: { title: string, studentName: string, period: string, bodyHtml: Content }) => boolean} printReport
 */

const TYPES = {
  daily: { name: '日报', days: 1, currentMaxAge: MINUTE_MS, pastMaxAge: 10 * MINUTE_MS },
  weekly: { name: '周报', days: 7, currentMaxAge: 2 * MINUTE_MS, pastMaxAge: 30 * MINUTE_MS },
};
/** A date field reports every year on the way to the one that is being typed. */
const EARLIEST_DAY = '1000-01-01';

/** @param {Options} options */
export function create({ shell, view, weakFrom, saveState, dailyRows, printReport }) {
  const { cloud, toast, getActor } = shell;
  /** @type {ReturnType<typeof createCachedReads<ReportModel>>} */
  const reads = createCachedReads({ getActor, onSettled: () => shell.repaint('reports') });
  /** The reports whose note is being saved. */
  const saving = new Set();

  const ui = () => shell.getState().ui;
  const mayWrite = () => canManageTeacherContent(shell.getProfile());
  /** @param {Omit<Selection, 'latest'>} report */
  const keyOf = ({ studentId, type, start }) => `${studentId} ${type} ${start}`;

  /** @returns {Selection} with an empty `start` until the default day is known */
  function selection() {
    const { studentId, reportType, reportDate, reportWeekStart } = ui();
    const today = shell.processedStudyDay();
    const id = studentId ?? '';
    if (reportType !== 'weekly')
      return { studentId: id, type: 'daily', start: reportDate || defaultDay(id, today), latest: today };
    const latest = currentWeekStart(today);
    return { studentId: id, type: 'weekly', start: reportWeekStart || latest, latest };
  }

  /**
   * The newest day with study. It is then kept, so that a later download cannot change the report under a note.
   * @type {(studentId: string, today: string) => string}
   */
  function defaultDay(studentId, today) {
    const rows = dailyRows(studentId)?.filter((row) => dateOf(row) <= today);
    ui().reportDate = rows ? lastActiveDay(rows) || today : null;
    return ui().reportDate ?? '';
  }

  /** @param {Selection} selected */
  async function read({ studentId, type, start }) {
    /** @type {<Report extends { profile: unknown }>(report: Report) => Report} */
    const permitted = (report) => {
      // The tables answer a stranger with no rows, which would read as a day without study.
      if (!report.profile) throw errorWith('账号不存在或无权查看', { status: 404 });
      return report;
    };
    return type === 'daily'
      ? view.dailyModel(permitted(await cloud.loadDailyReport(studentId, start)), studentId, start)
      : view.weeklyModel(
          permitted(await cloud.loadWeeklyReport(studentId, start)),
          studentId,
          start,
          weakFrom,
        );
  }

  function render() {
    if (!ui().studentId) return shell.navigateTo('people', { recordParent: false });
    const selected = selection();
    const { type, start, latest } = selected;
    const maxAge = start === latest ? TYPES[type].currentMaxAge : TYPES[type].pastMaxAge;
    const { data: model = null, error = '' } = start
      ? reads.view(keyOf(selected), maxAge, () => read(selected))
      : {};
    ui().reportModel = model;

    const subtitle = [model?.studentName, start && view.periodOf(type, start).label]
      .filter(Boolean)
      .join(' · ');
    const head = { type, title: view.TITLES[type], subtitle, start: start || latest, latest };
    const note = { editable: mayWrite(), saving: saving.has(keyOf(selected)) };
    paint(shell.root, view.reportPage(head, model ? view.reportBody(model, note) : pendingMarkup(error)));
  }

  /** @param {Partial<UiState>} change */
  function select(change) {
    Object.assign(ui(), change);
    saveState();
    shell.render();
  }

  /** @param {string} day In the weekly report it stands for its week. */
  function selectDay(day) {
    const { type, latest } = selection();
    const start = day > latest ? latest : day;
    select(type === 'daily' ? { reportDate: start } : { reportWeekStart: currentWeekStart(start) });
  }

  /** @param {HTMLElement} control */
  function step({ dataset }) {
    const { type, start, latest } = selection();
    selectDay(addDateKey(start || latest, Number(dataset.reportStep) * TYPES[type].days));
  }

  /** @param {HTMLElement} entry */
  function open({ dataset }) {
    Object.assign(ui(), {
      studentId: dataset.studentId,
      reportType: dataset.type === 'weekly' ? 'weekly' : 'daily',
      reportDate: null,
      reportWeekStart: currentWeekStart(shell.processedStudyDay()),
    });
    shell.navigateTo('reports');
  }

  /** @param {HTMLFormElement} form */
  function typedNote(form) {
    const [teacherComment, nextPeriodPlan] = ['teacherComment', 'nextPeriodPlan'].map((name) =>
      fieldValue(form, name).trim(),
    );
    return { teacherComment, nextPeriodPlan };
  }

  /** @param {HTMLFormElement} form */
  async function saveNote(form) {
    if (!mayWrite()) return toast('当前账号只能查看教师内容');
    const [model, key, actor] = [ui().reportModel, keyOf(selection()), getActor()];
    if (!model || saving.has(key)) return;
    const { teacherComment, nextPeriodPlan } = typedNote(form);
    saving.add(key);
    shell.render();
    try {
      await cloud.saveTeacherNote({
        student_id: model.studentId,
        report_type: model.reportType,
        period_start: model.period.start,
        period_end: model.period.end,
        teacher_comment: teacherComment,
        next_period_plan: nextPeriodPlan,
      });
      reads.invalidate(model.studentId);
      if (actor === getActor()) toast('教师内容已保存');
    } catch (error) {
      if (actor === getActor()) toast(`保存失败：${errorMessage(error, '请稍后重试')}`);
    } finally {
      saving.delete(key);
      shell.repaint('reports');
    }
  }

  function exportReport() {
    const model = ui().reportModel;
    if (!model) return toast(`请先读取${TYPES[selection().type].name}`);
    const form = shell.root.querySelector('form');
    const bodyHtml = view.reportBody({ ...model, note: { ...model.note, ...(form && typedNote(form)) } });
    const opened = printReport({
      title: model.title,
      studentName: model.studentName,
      period: model.period.label,
      bodyHtml,
    });
    toast(opened ? '已打开打印窗口，请选择“另存为 PDF”' : '报告 PDF 导出失败：浏览器阻止了打印窗口');
  }

  return {
    render,
    /** @param {string} [studentId] by default everybody's */
    clear: (studentId) => reads.invalidate(studentId),
    forgetFailures: reads.forgetFailures,
    reset() {
      reads.reset();
      ui().reportModel = null;
    },
    handleClick: delegate({
      '[data-action="open-report-center"]': open,
      '[data-report-type]': ({ dataset }) => select({ reportType: dataset.reportType }),
      '[data-report-step]': step,
      '[data-action="export-report"]': exportReport,
    }),
    handleChange: delegate({
      '[data-report-date]': ({ value }) => isCalendarDay(value) && value >= EARLIEST_DAY && selectDay(value),
    }),
    handleSubmit: delegate({ [`#${view.NOTE_FORM_ID}`]: saveNote }),
  };
}

/** @param {string} error empty while it is being read */
function pendingMarkup(error) {
  if (!error) return loadingState('读取报告...');
  return errorState(`报告读取失败：${error}`, { actions: button('重新读取', { action: 'retry-read' }) });
}
