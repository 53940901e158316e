// A day's or a week's records as the figures of a report.
import { addDateKey } from '../../lib/dates.js';
import { dayCounters, rowsByDate } from '../../lib/day-counters.js';
import { duration } from '../../lib/durations.js';
import { nicknameOf } from '../../lib/roles.js';

/** @import { Profile, Row } from '../../backend/client/index.js' */
/** @typedef {{ label: string, value: string | number }} Figure */
/** @typedef {{ title: string, figures?: Figure[], days?: string[][], mistakes?: Figure[] }} ReportSection */
/** @typedef {{ profile: Profile | null, topMistakes: Row[], teacherNote: Row | null }} Report */
/** @typedef {ReturnType<typeof dailyStats>} Stats */

export const TITLES = { daily: '学习日报', weekly: '学习周报' };
export const DAYS_IN_WEEK = 7;
const MISTAKES_SHOWN = { daily: 4, weekly: 6 };
const NOTHING = '—';

/** @param {...(Row | null | undefined)} rows one day, or several to be summed */
export function dailyStats(...rows) {
  const counters = dayCounters(...rows);
  const words = [counters.newLearned, counters.reviewActions, counters.correctAnswers, counters.wrongAnswers];
  const hasPhrase = [
    counters.newPhrases,
    counters.phraseReviewActions,
    counters.phraseCorrectAnswers,
    counters.phraseWrongAnswers,
    counters.phraseTotalActions,
  ].some(Boolean);
  return {
    ...counters,
    hasPhrase: hasPhrase || counters.phraseStudySeconds > 0,
    active: hasPhrase || counters.totalActions > 0 || words.some(Boolean),
    totalSeconds: counters.studySeconds + counters.phraseStudySeconds,
  };
}

/** @type {(right: number, wrong: number) => string} */
export function accuracy(right, wrong) {
  return right + wrong ? `${Math.round((100 * right) / (right + wrong))}%` : NOTHING;
}

export { duration };

/**
 * @param {ReportModel['reportType']} type
 * @param {string} start
 */
export function periodOf(type, start) {
  if (type === 'daily') return { start, end: start, label: start };
  const end = addDateKey(start, DAYS_IN_WEEK - 1);
  return { start, end, label: `${start} 至 ${end}` };
}

/**
 * @param {Report & { daily: Row | null }} report
 * @param {string} studentId
 * @param {string} date
 * @returns {ReportModel}
 */
export function dailyModel(report, studentId, date) {
  const day = dailyStats(report.daily);
  const completion = figures({
    ...(day.targetNew > 0 && { 新词目标: targetProgress(day) }),
    有效作答: `${day.correctAnswers + day.wrongAnswers}次`,
  });
  const words = figures({
    新学: `${day.newLearned}词`,
    复习: `${day.reviewActions}词`,
    答对: `${day.correctAnswers}次`,
    答错: `${day.wrongAnswers}次`,
    正确率: wordAccuracy(day),
    单词学习时长: duration(day.studySeconds),
  });
  const phrases = figures({
    ...phraseCounts(day),
    答对: `${day.phraseCorrectAnswers}次`,
    答错: `${day.phraseWrongAnswers}次`,
    正确率: phraseAccuracy(day),
    词组学习时长: duration(day.phraseStudySeconds),
  });
  return {
    ...commonFields('daily', report, studentId, date),
    tiles: figures({ ...wordCounts(day), 学习时长: duration(day.totalSeconds) }),
    sections: [
      { title: '今日完成情况', figures: completion },
      { title: '单词学习', figures: words },
      ...(day.hasPhrase ? [{ title: '词组学习', figures: phrases }] : []),
      { title: '今日重点词汇', mistakes: mistakesOf('daily', report) },
    ],
  };
}

/**
 * @param {Report & { daily: Row[], progress: Row[] }} report
 * @param {string} studentId
 * @param {string} weekStart
 * @param {number} weakFrom the scheduler's weakness threshold
 * @returns {ReportModel}
 */
export function weeklyModel(report, studentId, weekStart, weakFrom) {
  const byDate = rowsByDate(report.daily);
  const dates = Array.from({ length: DAYS_IN_WEEK }, (_, index) => addDateKey(weekStart, index));
  const week = dailyStats(...dates.map((date) => byDate.get(date)));
  const activeDays = dates.filter((date) => dailyStats(byDate.get(date)).active).length;
  const phrases = figures({
    ...phraseCounts(week),
    词组正确率: phraseAccuracy(week),
    词组学习时长: duration(week.phraseStudySeconds),
  });
  return {
    ...commonFields('weekly', report, studentId, weekStart),
    tiles: figures({
      有效学习天数: `${activeDays}天`,
      ...wordCounts(week),
      学习总时长: duration(week.totalSeconds),
      日均新词: activeDays ? Math.round((10 * week.newLearned) / activeDays) / 10 : NOTHING,
    }),
    sections: [
      { title: '每日学习明细', days: dates.map((date) => dayCells(date, dailyStats(byDate.get(date)))) },
      { title: '当前词汇状态', figures: vocabularyState(report.progress, weakFrom) },
      ...(week.hasPhrase ? [{ title: '本周词组学习', figures: phrases }] : []),
      { title: '本周重点词汇', mistakes: mistakesOf('weekly', report) },
    ],
  };
}

/**
 * @param {ReportModel['reportType']} reportType
 * @param {Report} report
 * @param {string} studentId
 * @param {string} start
 */
function commonFields(reportType, { profile, teacherNote }, studentId, start) {
  return {
    reportType,
    title: TITLES[reportType],
    studentId,
    studentName: nicknameOf(profile) || '学生',
    period: periodOf(reportType, start),
    note: {
      teacherComment: teacherNote?.teacher_comment ?? '',
      nextPeriodPlan: teacherNote?.next_period_plan ?? '',
      updatedAt: teacherNote?.updated_at ?? '',
    },
  };
}

/** @type {(values: Record<string, Figure['value']>) => Figure[]} */
const figures = (values) => Object.entries(values).map(([label, value]) => ({ label, value }));
/** @param {Stats} stats */
const wordAccuracy = (stats) => accuracy(stats.correctAnswers, stats.wrongAnswers);
/** @param {Stats} stats */
const phraseAccuracy = (stats) => accuracy(stats.phraseCorrectAnswers, stats.phraseWrongAnswers);
/** @param {Stats} stats */
const targetProgress = (stats) => (stats.targetNew ? `${stats.newLearned}/${stats.targetNew}` : NOTHING);

/** @param {Stats} stats */
function wordCounts(stats) {
  return { 新学单词: stats.newLearned, 复习单词: stats.reviewActions, 首次作答正确率: wordAccuracy(stats) };
}

/** @param {Stats} stats */
function phraseCounts(stats) {
  return { 新学词组: `${stats.newPhrases}组`, 复习词组: `${stats.phraseReviewActions}组` };
}

/** @type {(date: string, day: Stats) => string[]} */
function dayCells(date, day) {
  const counts = [day.newLearned, day.reviewActions].map(String);
  return [
    date.slice(5).replace('-', '/'),
    ...counts,
    wordAccuracy(day),
    duration(day.totalSeconds),
    targetProgress(day),
  ];
}

/** @type {(progress: Row[], weakFrom: number) => Figure[]} */
function vocabularyState(progress, weakFrom) {
  /** @param {...string} stages */
  const at = (...stages) =>
    progress.filter((row) => stages.includes(row.mastery_stage || row.learning_stage)).length;
  return figures({
    学习中: at('learning', 'day0'),
    巩固中: at('consolidating'),
    已掌握: at('mastered'),
    重点加强: progress.filter((row) => row.weakness_score >= weakFrom).length,
  });
}

/** @type {(type: ReportModel['reportType'], report: Report) => Figure[]} */
function mistakesOf(type, { topMistakes }) {
  return topMistakes
    .slice(0, MISTAKES_SHOWN[type])
    .map(({ lemma, wrong_count }) => ({ label: lemma, value: `首次答错 ${wrong_count} 次` }));
}
