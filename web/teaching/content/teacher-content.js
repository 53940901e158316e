// What a teacher may ask for when they assign a word book or a paper.
import { DEFAULT_DAILY_NEW_WORDS, MOST_DAILY_NEW_WORDS, isCalendarDay } from '../../lib/assignments.js';
import { localDateKey, twoDigits } from '../../lib/dates.js';
import { isUuid } from '../../lib/ids.js';
import { unique } from '../../lib/values.js';

export { wordbookAssignmentState } from '../../lib/assignments.js';
export { canManageTeacherContent as canManage } from '../../lib/roles.js';

const MOST_STUDENTS = 200;
const CLOCK = String.raw`(?:[01]\d|2[0-3]):[0-5]\d`;
const DATE_TIME = new RegExp(String.raw`^(.{10})T(${CLOCK})(?::[0-5]\d(?:\.\d{1,3})?)?(Z|[+-]${CLOCK})?$`);

/** @param {{ studentIds: readonly unknown[], startDate: unknown, dueDate?: unknown, dailyNewWords?: unknown }} asked */
export function normalizeWordbookAssignment(asked) {
  const studentIds = checkedStudentIds(asked.studentIds);
  const [startDate, dueDate] = [asked.startDate, asked.dueDate].map(trimmed);
  if (!isCalendarDay(startDate)) throw new Error('开始日期无效');
  if (dueDate && !isCalendarDay(dueDate)) throw new Error('截止日期无效');
  if (dueDate && dueDate < startDate) throw new Error('截止日期不能早于开始日期');
  const dailyNewWords = Number(asked.dailyNewWords ?? DEFAULT_DAILY_NEW_WORDS);
  if (!Number.isInteger(dailyNewWords) || dailyNewWords < 1 || dailyNewWords > MOST_DAILY_NEW_WORDS)
    throw new Error('每日词数须为 1 至 1000 的整数');
  return { studentIds, startDate, dueDate: dueDate || null, dailyNewWords };
}

/** @param {{ studentIds: readonly unknown[], dueAt?: unknown }} asked */
export function normalizePaperAssignment(asked) {
  const studentIds = checkedStudentIds(asked.studentIds);
  const dueAt = trimmed(asked.dueAt);
  if (dueAt && !isRealTime(dueAt)) throw new Error('截止时间无效');
  return { studentIds, dueAt: dueAt ? new Date(dueAt).toISOString() : null };
}

/** @param {Date} time as a `datetime-local` field spells it */
export function localDateTime(time) {
  return `${localDateKey(time)}T${twoDigits(time.getHours())}:${twoDigits(time.getMinutes())}`;
}

/** @param {unknown} value */
const trimmed = (value) => String(value ?? '').trim();

/** @param {readonly unknown[]} asked */
function checkedStudentIds(asked) {
  const ids = unique((Array.isArray(asked) ? asked : []).map((id) => trimmed(id).toLowerCase()));
  if (!ids.length) throw new Error('请至少选择一名学生');
  if (!ids.every(isUuid)) throw new Error('学生标识无效，请刷新后重试');
  if (ids.length > MOST_STUDENTS) throw new Error(`一次最多布置给 ${MOST_STUDENTS} 名学生`);
  return ids;
}

/** @param {string} text */
function isRealTime(text) {
  const [, date, clock, zone] = DATE_TIME.exec(text) ?? [];
  // A local time that daylight saving skips is read as another one.
  return isCalendarDay(date) && (Boolean(zone) || localDateTime(new Date(text)) === `${date}T${clock}`);
}
