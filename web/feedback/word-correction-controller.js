// The administrator's side: sorting through the reports and answering them.
import { localDateKey } from '../lib/dates.js';
import { delegate } from '../lib/delegate.js';
import { fieldValue, find, findAll, saveFile } from '../lib/dom.js';
import { errorMessage } from '../lib/errors.js';
import { paint } from '../lib/html.js';
import { closeOwnedModal, isOwnedModalCurrent, openModal } from '../lib/modal.js';
import { isAdmin } from '../lib/roles.js';
import { emptyState } from '../ui/index.js';
import { detailSheet, snapshotMarkup } from './correction-detail.js';
import { correctionsPage } from './correction-page.js';
import { buildTxt } from './export-text.js';
import { filtered, grouped } from './groups.js';
import { SERVICE_UNAVAILABLE } from './labels.js';
import { createReportList } from './report-list.js';
import { markReports, readReports } from './reports.js';

export { buildTxt, filtered, grouped, snapshotMarkup };

/** @import { Filter, Group } from './groups.js' */
/** @import { Report, ReportSources } from './reports.js' */

const ROUTE = 'word-corrections';
const GROUP_CHANGED = '反馈分组已更新，请重新读取';

/** @type {Record<string, string>} */
const MARKED_TOASTS = {
  in_progress: '已标记为处理中',
  resolved: '已标记为已修复',
  rejected: '已标记为无需修改',
};

/**
 * @param {ReportSources & Pick<App, 'root' | 'render' | 'toast' | 'getState' | 'saveState' | 'getProfile' | 'navigateTo'>
 *   & { readCurrentSnapshot: (report: Report) => Promise<unknown> }} options
 */
export function create(options) {
  const { root, toast, getState, getProfile, fence, privateLibrary } = options;
  const isShowing = () => getState().route === ROUTE && isAdmin(getProfile());
  const list = createReportList(options, { admin: true, onRead: () => isShowing() && options.render() });
  /** @type {Set<string>} The groups that are being marked. */
  const marking = new Set();
  /** @type {{ modal: HTMLElement, key: string } | null} */
  let detail = null;

  /** @returns {Filter} */
  function currentFilter() {
    const { ui } = getState();
    return {
      status: ui.wordCorrectionStatus,
      type: ui.wordCorrectionType,
      search: ui.wordCorrectionSearch,
      start: ui.wordCorrectionStart,
      end: ui.wordCorrectionEnd,
    };
  }

  const currentGroups = () => grouped(filtered(list.current().reports, currentFilter()));

  /** @param {string | undefined} key */
  const groupByKey = (key) => currentGroups().find((group) => group.key === key);

  function render() {
    if (isAdmin(getProfile())) return paint(root, correctionsPage(list.current(), currentFilter()));
    toast('仅管理员可以进入词库纠错');
    options.navigateTo('people', { recordParent: false });
  }

  function refresh() {
    list.drop();
    if (isShowing()) options.render();
  }

  /** @param {Partial<UiState>} changes */
  function changeFilter(changes) {
    Object.assign(getState().ui, changes);
    options.saveState();
    options.render();
  }

  /** @param {HTMLFormElement} form */
  function applyFilter(form) {
    const [start, end] = [fieldValue(form, 'start'), fieldValue(form, 'end')];
    if (end && start > end) return toast('开始日期不能晚于结束日期');
    changeFilter({
      wordCorrectionSearch: fieldValue(form, 'search').trim(),
      wordCorrectionType: fieldValue(form, 'type'),
      wordCorrectionStart: start,
      wordCorrectionEnd: end,
    });
  }

  /** @param {string} key */
  async function showDetail(key) {
    const group = groupByKey(key);
    if (!group) return toast(GROUP_CHANGED);
    const modal = openModal(detailSheet(group), { kind: 'word-correction' });
    detail = { modal, key };

    const current = await options.readCurrentSnapshot(group.reports[0]).catch(() => null);
    if (!isOwnedModalCurrent(modal)) return;
    const missing = emptyState('当前词条不存在或读取失败', { compact: true });
    paint(find(modal, '[data-current-snapshot]'), current ? snapshotMarkup(current, '') : missing);
  }

  /** @param {string} status */
  async function mark(status) {
    const group = groupByKey(detail?.key);
    if (!detail || !group) return toast(GROUP_CHANGED);
    if (!privateLibrary.configured()) return toast(SERVICE_UNAVAILABLE);
    if (marking.has(group.key)) return;

    const [{ modal }, isCurrent] = [detail, fence()];
    /** @type {HTMLTextAreaElement} */
    const note = find(modal, '[name="adminNote"]');
    setMarking(group, modal, true);
    try {
      await markReports(privateLibrary, group.reports, status, note.value.trim());
      closeOwnedModal(modal);
      toast(MARKED_TOASTS[status]);
      refresh();
    } catch (error) {
      if (isCurrent()) toast(`处理失败：${errorMessage(error, '请重试')}`);
    }
    setMarking(group, modal, false);
  }

  /**
   * @param {Group} group
   * @param {HTMLElement} modal
   * @param {boolean} isRunning
   */
  function setMarking({ key }, modal, isRunning) {
    if (isRunning) marking.add(key);
    else marking.delete(key);
    for (const control of findAll(modal, '[data-correction-mark]'))
      control.toggleAttribute('disabled', isRunning);
  }

  function exportText() {
    const groups = currentGroups();
    if (groups.length === 0) return toast('当前筛选没有可导出的反馈');
    saveFile(`Lumaquill_单词报错_${localDateKey()}.txt`, 'text/plain', buildTxt(groups, currentFilter()));
    toast(`已导出 ${groups.flatMap(({ reports }) => reports).length} 条单词反馈`);
  }

  return {
    render,
    showDetail,
    /** For the administrator's workbench. */
    async pendingCount() {
      const { reports } = await readReports(options, { admin: true });
      return reports.filter(({ status }) => status === 'pending').length;
    },
    reset() {
      closeOwnedModal(detail?.modal);
      detail = null;
      list.drop();
    },
    handleClick: delegate({
      '[data-correction-status]': ({ dataset }) =>
        changeFilter({ wordCorrectionStatus: dataset.correctionStatus }),
      '[data-correction-group]': ({ dataset }) => showDetail(dataset.correctionGroup),
      '[data-correction-mark]': ({ dataset }) => mark(dataset.correctionMark),
      '[data-action="refresh-word-corrections"]': refresh,
      '[data-action="export-word-corrections"]': exportText,
    }),
    handleSubmit: delegate({ '#wordCorrectionFilterForm': applyFilter }),
  };
}
