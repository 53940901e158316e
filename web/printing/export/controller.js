// The export page: a range of words becomes a paper, a word list or a table.
import { copyText } from '../../lib/clipboard.js';
import { delegate } from '../../lib/delegate.js';
import { find } from '../../lib/dom.js';
import { errorMessage } from '../../lib/errors.js';
import { paint } from '../../lib/html.js';
import { userWordbookRevision, userWordbookRevisionId } from '../../lib/user-wordbooks.js';
import { page } from '../../ui/index.js';
import { applyExportArguments } from './command.js';
import { createExports } from './exports.js';
import { readGuide } from './guide.js';
import { createRanges } from './ranges.js';
import { createSources } from './sources.js';
import { exportPage, preview } from './view.js';

/** @import { Content } from '../../lib/html.js' */

/**
 * @typedef {ShellServices & import('./ranges.js').RangeServices & import('./guide.js').GuideServices &
 *   Pick<App, 'root' | 'cloud' | 'historyPicker'> & {
 *   backendUrl: string,
 *   libraryNotice: () => Content,
 *   papersChanged: () => void,
 * }} ExportServices `libraryNotice` is empty once the book is loaded.
 */

/** @param {ExportServices} services */
export function create(services) {
  const { root, getState, toast } = services;
  const repaint = () => void (getState().route === 'export' && services.render());
  const sources = createSources(services);
  const ranges = createRanges(services, sources);
  const exports = createExports(services, sources, ranges, repaint);
  /** @type {Map<string, 'loading' | 'done'>} Each range is fetched once in a visit; an export tries again. */
  let fetched = new Map();
  /** @type {import('./view.js').ExportView['guide']} */
  let guide = null;
  let isShowing = false;

  const unavailableNotice = () => !sources.teacher() && !sources.favorites() && services.libraryNotice();

  function render() {
    isShowing = true;
    const notice = unavailableNotice();
    if (notice) return paint(root, page({ title: '默写试卷' }, notice));
    for (const range of [sources.draft().range, 'review']) fetchRange(range);
    if (sources.printType() === 'guide' && !guide) loadGuide();
    paint(root, exportPage(currentView()));
  }

  /** @returns {import('./view.js').ExportView} */
  function currentView() {
    const draft = sources.draft();
    return {
      draft,
      bookTitle: sources.paperBook().title,
      teacher: sources.teacher(),
      custom: sources.custom(),
      printType: sources.printType(),
      mayWithholdAnswers: sources.mayWithholdAnswers(),
      label: ranges.labelOf(draft.range),
      items: ranges.itemsOf(draft.range),
      rangeProblem: ranges.problemOf(),
      missingCount: ranges.missingCount(draft.range),
      loading: fetched.get(draft.range) === 'loading',
      guide,
      answerUrl: exports.answerUrl(),
      busy: exports.busy(),
    };
  }

  /** @param {string} range */
  async function fetchRange(range) {
    if (fetched.has(range) || ranges.missingCount(range) === 0) return;
    const thisVisit = fetched.set(range, 'loading');
    await ranges.load(range);
    thisVisit.set(range, 'done');
    if (thisVisit === fetched && sources.draft().range === range) repaint();
  }

  async function loadGuide() {
    /** @type {NonNullable<typeof guide>} */
    const reading = (guide = {});
    const isSameAccount = services.fence();
    try {
      reading.entries = await readGuide(
        services,
        ranges.itemsOf('all'),
        () => isSameAccount() && guide === reading,
      );
    } catch (error) {
      reading.error = errorMessage(error, '请稍后重试');
    }
    if (guide === reading) repaint();
  }

  /** @param {HTMLInputElement} field */
  function typeInto(field) {
    const value = field.type === 'number' ? Number(field.value) : field.value;
    sources.updateDraft({ [String(field.dataset.dictationField)]: value });
    // The rest of the page stays, so that the caret and an input method are not disturbed.
    paint(find(root, '.paper-preview'), preview(currentView()));
  }

  /** @param {HTMLSelectElement} field */
  function choose({ dataset: { dictationField: name = '' }, value }) {
    if (name === 'range' && value === 'custom' && !sources.custom()) pickDay();
    else sources.updateDraft({ [name]: value });
    if (name === 'direction') sources.setPrintType(value);
    repaint();
  }

  function pickDay() {
    if (services.isGuestMode()) return services.showGuestLoginPrompt();
    services.historyPicker.showStudy({
      title: '默写自定义范围',
      submitLabel: '用于默写',
      onSelect({ day, source, items, incomplete, unresolvedCount }) {
        setCustomDictationSelection({ day, source, items, incomplete: incomplete || unresolvedCount > 0 });
        sources.updateDraft({ range: 'custom' });
        repaint();
        toast(`已选择 ${day} 的${source === 'review' ? '复习' : '新学'}词汇，共 ${items.length} 项`);
      },
    });
  }

  async function copyAnswerUrl() {
    const url = exports.answerUrl();
    if (!url) return toast('答案网址已失效，请重新生成试卷');
    toast(
      (await copyText(url)) ? '答案网址已复制，可在电脑浏览器打开' : '复制失败，请从导出的 PDF 中复制网址',
    );
  }

  /** @param {TeacherDictationSource | null} source */
  function setTeacherDictationSource(source) {
    exports.abandon();
    guide = null;
    sources.setTeacherSource(source);
  }

  /** @param {CustomDictationSelection | null} selection */
  function setCustomDictationSelection(selection) {
    exports.abandon();
    sources.setCustomSelection(selection);
  }

  /** @param {TeacherDictationSource} source */
  function openWith(source) {
    setTeacherDictationSource(source);
    services.navigateTo('export');
  }

  /**
   * @param {UserWordbook} book the teacher's own
   * @param {readonly StudyItem[]} items of its revision
   */
  function openTeacherExport(book, items) {
    if (book.archived_at) return toast('归档词书不能生成新试卷');
    if (items.length === 0) return toast('当前词书没有可出题的词条');
    const versionNo = userWordbookRevision(book)?.version_no;
    openWith({
      title: book.title,
      wordbookId: book.id,
      revisionId: userWordbookRevisionId(book),
      versionNo,
      items,
    });
  }

  /** @param {{ student: { name: string }, book: { code: string, name: string }, items: readonly StudyItem[] }} view */
  function openCoachingExport({ student, book, items }) {
    openWith({ coaching: true, title: book.name, code: book.code, studentName: student.name, items });
  }

  /** @param {Parameters<typeof sources.setFavorites>[0]} prepared */
  function openFavoritesExport(prepared) {
    sources.setFavorites(prepared);
    services.navigateTo('export');
  }

  /**
   * @param {import('./command.js').ExportArguments} args
   * @param {{ isCurrent?: () => boolean, signal?: AbortSignal }} [context]
   */
  async function executeExportCommand(args, { isCurrent = () => true, signal } = {}) {
    const isSameAccount = services.fence();
    const isWanted = () => isSameAccount() && isCurrent() && !signal?.aborted;
    const changed = new Error('账号或任务已变化');
    if (!isWanted()) throw changed;
    const { format, direction } = applyExportArguments(sources, args);
    if (getState().route !== 'export' || unavailableNotice()) throw new Error('默写导出控件未准备好');

    const { answerPolicy, outputMode, range: scope } = sources.draft();
    const result = await exports.run(format, isWanted);
    if (!isWanted()) throw changed;
    if (!result) throw new Error('导出结果尚未确认，请查看导出页面的提示');
    const settings = { direction, answerPolicy, outputMode, format, scope };
    return { ...result, ...settings, verified: true, goalCompleted: true, route: 'export' };
  }

  function leaveRoute() {
    if (!isShowing) return;
    isShowing = false;
    guide = null;
    fetched = new Map();
    exports.abandon();
    sources.dropHandedOver();
  }

  function reset() {
    leaveRoute();
    sources.reset();
    exports.reset();
  }

  return Object.freeze({
    render,
    leaveRoute,
    reset,
    handleClick: delegate({
      '[data-dictation-export]': ({ dataset }) => exports.run(dataset.dictationExport),
      '[data-action="pick-dictation-day"]': pickDay,
      '[data-action="copy-dictation-url"]': copyAnswerUrl,
      '[data-action="retry-dictation-guide"]': () => {
        guide = null;
        repaint();
      },
      '[data-print-type]': ({ dataset }) => {
        sources.setPrintType(dataset.printType);
        repaint();
      },
    }),
    handleChange: delegate({ 'select[data-dictation-field]': choose }),
    handleInput: delegate({ 'input[data-dictation-field]': typeInto }),
    openTeacherExport,
    openCoachingExport,
    openFavoritesExport,

    // For the assistant.
    executeExportCommand,
    setTeacherDictationSource,
    setCustomDictationSelection,
    currentDictationDraft: sources.draft,
    captureDictationExportGuard: exports.captureGuard,
    /** Resolves with all the items of a range, and rejects when some cannot be read. */
    prepareDictationSelection: (range = sources.draft().range) => ranges.prepare(range),
    dictationRangeLabel: (range = sources.draft().range) => ranges.labelOf(range),
  });
}
