import { addDateKey } from '../../../lib/dates.js';
import { RECORD_PAGE_SIZE, boundedInteger, firstRowBy, isoTime, query } from '../query.js';
import { peopleCalls } from './people.js';
import { progressCalls } from './progress.js';
import { readStudyDays } from './study-days.js';

/** @import { CallOptions, Row } from '../types.js' */
/** @typedef {{ word_id: string, lemma: string, wrong_count: number }} TopMistake */

const DAILY = { type: 'daily', days: 1, mistakes: { min: 1, max: 20, fallback: 5 }, longestNote: 1000 };
const WEEKLY = { type: 'weekly', days: 7, mistakes: { min: 1, max: 30, fallback: 8 }, longestNote: 1500 };
const NOTE_KEY = 'student_id,teacher_id,report_type,period_start,period_end';

export const WRONG_FIRST_ATTEMPTS = 'first_attempt_correct=eq.false&voided_at=is.null';

/** @param {string} dateKey */
const localMidnight = (dateKey) => isoTime(`${dateKey}T00:00:00`);

/** @param {import('../core.js').Core} cloud */
export function reportCalls(cloud) {
  /** @param {typeof DAILY} period */
  function mistakeReader({ days, mistakes }) {
    /** @type {(studentId: string, firstDay: string, limit?: number, options?: CallOptions) => Promise<TopMistake[]>} */
    return async (studentId, firstDay, limit, options) => {
      const call = cloud.pinned(options);
      const [start, end] = [firstDay, addDateKey(firstDay, days)].map(localMidnight);
      const wrong = query`learning_events?select=word_id&user_id=eq.${studentId}&created_at=gte.${start}&created_at=lt.${end}`;
      const events = await cloud.pagedRest(
        `${wrong}&${WRONG_FIRST_ATTEMPTS}&order=created_at`,
        RECORD_PAGE_SIZE,
        call,
      );

      /** @type {Map<string, number>} */
      const counts = new Map();
      for (const { word_id } of events) if (word_id) counts.set(word_id, (counts.get(word_id) ?? 0) + 1);
      const top = [...counts].sort(([, a], [, b]) => b - a).slice(0, boundedInteger(limit, mistakes));
      const ids = top.map(([id]) => id);
      const words = firstRowBy(await cloud.rowsByIds('words?select=id,lemma', 'id', ids, call), 'id');
      return top.map(([id, count]) => ({
        word_id: id,
        lemma: words.get(id)?.lemma || '未知单词',
        wrong_count: count,
      }));
    };
  }

  /**
   * The latest note on a period.
   * @param {string} studentId
   * @param {string} reportType
   * @param {string} periodStart
   * @param {string} periodEnd
   * @param {CallOptions} [options]
   */
  function loadTeacherNote(studentId, reportType, periodStart, periodEnd, options) {
    const notes =
      query`report_teacher_notes?select=*&student_id=eq.${studentId}&report_type=eq.${reportType}` +
      query`&period_start=eq.${periodStart}&period_end=eq.${periodEnd}&order=updated_at.desc`;
    return cloud.firstRow(notes, options);
  }

  /**
   * @param {typeof DAILY} period
   * @param {string} studentId
   * @param {string} firstDay
   * @param {CallOptions} call
   */
  async function loadReport(period, studentId, firstDay, call) {
    const lastDay = addDateKey(firstDay, period.days - 1);
    const inPeriod = query`&study_date=gte.${firstDay}&study_date=lt.${addDateKey(lastDay, 1)}&order=study_date`;
    const [profiles, daily, topMistakes, teacherNote] = await Promise.all([
      peopleCalls(cloud).getProfilesByIds([studentId], call),
      readStudyDays(cloud, studentId, inPeriod, call),
      mistakeReader(period)(studentId, firstDay, undefined, call),
      loadTeacherNote(studentId, period.type, firstDay, lastDay, call),
    ]);
    return { profile: profiles.at(0) ?? null, daily, topMistakes, teacherNote };
  }

  return {
    loadTeacherNote,
    loadDailyTopMistakes: mistakeReader(DAILY),
    loadWeeklyTopMistakes: mistakeReader(WEEKLY),

    /**
     * @param {string} studentId
     * @param {string} date
     * @param {CallOptions} [options]
     */
    async loadDailyReport(studentId, date, options) {
      const report = await loadReport(DAILY, studentId, date, cloud.pinned(options));
      return { ...report, daily: report.daily.at(0) ?? null };
    },

    /**
     * @param {string} studentId
     * @param {string} weekStart
     * @param {CallOptions} [options]
     */
    async loadWeeklyReport(studentId, weekStart, options) {
      const call = cloud.pinned(options);
      const [report, progress] = await Promise.all([
        loadReport(WEEKLY, studentId, weekStart, call),
        progressCalls(cloud).getProgressHistory(studentId, null, call),
      ]);
      return { ...report, progress };
    },

    /** @type {(row: Row, options?: CallOptions) => Promise<Row | null>} */
    async saveTeacherNote(row, options) {
      const { user, call } = await cloud.requireOwner(options);
      const { type, longestNote } = row.report_type === WEEKLY.type ? WEEKLY : DAILY;
      /** @param {unknown} text */
      const cut = (text) => [...String(text ?? '')].slice(0, longestNote).join('');
      const body = {
        student_id: row.student_id,
        teacher_id: user.id,
        report_type: type,
        period_start: row.period_start,
        period_end: row.period_end,
        teacher_comment: cut(row.teacher_comment),
        // Saving a comment alone leaves the plan as it is.
        ...('next_period_plan' in row && { next_period_plan: cut(row.next_period_plan) }),
        updated_at: cloud.nowIso(),
      };
      const upsert = {
        ...call,
        method: 'POST',
        body,
        prefer: 'resolution=merge-duplicates,return=representation',
      };
      return (await cloud.rest(`report_teacher_notes?on_conflict=${NOTE_KEY}`, upsert))?.[0] ?? null;
    },
  };
}
