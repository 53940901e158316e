import { shared } from '../../lib/async.js';
import { withinStudyDay } from '../../lib/dates.js';
import { warn } from '../../lib/errors.js';
import { RANGE_LABELS } from '../labels.js';

/** @import { ProgressEntry } from '../../study/records/progress-store.js' */
/** @typedef {ReturnType<typeof createRanges>} Ranges */
/** @typedef {Pick<App, 'getOwnerId' | 'processedStudyDay' | 'book' | 'marks' | 'plan' | 'progress' | 'studyItems'>} RangeServices */

/** @type {Record<string, string>} The ranges that reach beyond the loaded book, by what their items are called. */
export const LOADED_RANGES = { review: '今日复习词', weak: '重点加强词', today: '今日新词' };

/**
 * Which items each range holds.
 * @param {RangeServices} services
 * @param {import('./sources.js').Sources} sources
 */
export function createRanges(services, sources) {
  const { book, marks, plan, progress, studyItems } = services;
  /** @type {Map<string, Promise<void>>} */
  const loads = new Map();

  /**
   * @param {StudyItem} item
   * @returns {MasteryStage}
   */
  function stageOf(item) {
    if (marks.isManualMastered(item)) return 'mastered';
    const record = progress.progressFor(item);
    return record ? LumaquillLearningEngine.deriveMasteryStage(record) : 'unseen';
  }

  /**
   * @param {string} range
   * @returns {ProgressEntry[]}
   */
  function entriesOf(range) {
    if (sources.teacher()) return [];
    if (range === 'weak') return progress.allWeakProgressEntries();
    if (range === 'review') return progress.allDueProgressEntries();
    const today = withinStudyDay(services.processedStudyDay());
    return range === 'today' ? progress.entries((record) => today(record.firstStudied)) : [];
  }

  /**
   * As far as they are loaded.
   * @param {string} range
   * @returns {readonly StudyItem[]}
   */
  function itemsOf(range) {
    const teacher = sources.teacher();
    if (teacher)
      return sources.printType() === 'guide' ? teacher.items : between(teacher.items, sources.draft());
    if (range === 'custom') return sources.custom()?.items ?? [];
    if (range === 'all') return book.words();
    if (!LOADED_RANGES[range]) return book.words().filter((item) => stageOf(item) === range);

    const recorded = studyItems.studyItemsForProgressEntries(entriesOf(range));
    if (range !== 'today') return recorded;
    return LumaquillDictationExport.buildDailyNewSelection(book.words(), recorded, plan.todayNewWords());
  }

  /** @param {string} range */
  function missingCount(range) {
    const entries = entriesOf(range);
    return entries.length - studyItems.studyItemsForProgressEntries(entries).length;
  }

  /**
   * Never rejects: what is still missing afterwards tells of a failure.
   * @param {string} range
   */
  async function load(range) {
    if (missingCount(range) === 0) return;
    const entries = entriesOf(range);
    const key = [services.getOwnerId(), ...entries.map(({ identity }) => identity)].join();
    await shared(loads, key, () =>
      studyItems.hydrateProgressStudyItems(entries).catch(warn('Export items unavailable')),
    );
  }

  /**
   * Every item of the range, or an error: a shorter list would pass for the whole.
   * @param {string} range
   */
  async function prepare(range) {
    const problem = problemOf();
    if (problem) throw new Error(problem);
    await load(range);
    const missing = missingCount(range);
    if (missing > 0) throw new Error(`还有 ${missing} 个${LOADED_RANGES[range]}尚未读取，请联网后重试`);
    return itemsOf(range);
  }

  /** @param {string} range */
  function labelOf(range) {
    const [teacher, custom] = [sources.teacher(), sources.custom()];
    if (teacher) {
      const { rangeStart, rangeEnd } = sources.draft();
      const whose = (teacher.coaching && teacher.studentName) || `v${teacher.versionNo ?? 1}`;
      return `${whose} · 第 ${rangeStart}—${rangeEnd} 项`;
    }
    if (range === 'custom' && custom?.label) return custom.label;
    if (range === 'custom' && custom?.day)
      return `${custom.day} · ${custom.source === 'review' ? '复习' : '新学'}`;
    return RANGE_LABELS[range] ?? '当前词汇';
  }

  /** What is wrong with a teacher's numbers, or '' when they make a range. */
  function problemOf() {
    const teacher = sources.teacher();
    if (!teacher || sources.printType() === 'guide') return '';
    return positionsProblem(teacher.items.length, sources.draft());
  }

  return { stageOf, itemsOf, missingCount, load, prepare, labelOf, problemOf };
}

/**
 * @param {number} count of the book's items
 * @param {Pick<DictationDraft, 'rangeStart' | 'rangeEnd'>} draft
 */
export function positionsProblem(count, { rangeStart: start, rangeEnd }) {
  const end = rangeEnd ?? count;
  if (![start, end].every(Number.isInteger)) return '开始序号和结束序号须为整数';
  if (start < 1 || end > count) return `序号须在 1 至 ${count} 之间`;
  return start > end ? '开始序号不能大于结束序号' : '';
}

/**
 * @param {readonly StudyItem[]} items
 * @param {DictationDraft} draft
 */
function between(items, draft) {
  if (positionsProblem(items.length, draft)) return [];
  return items.slice(draft.rangeStart - 1, draft.rangeEnd ?? items.length);
}
