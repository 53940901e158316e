// The figures of the statistics page.
import { addDateKey, currentWeekStart, localDateKey, twoDigits } from '../../lib/dates.js';
import { dailyValue, dateOf, isActiveDay, rowsByDate } from '../../lib/day-counters.js';

/** @import { DayRow } from '../../lib/day-counters.js' */
/** @typedef {{ label: string, new: number, reviews: number, minutes: number, active: boolean }} Point */
/** @typedef {ReturnType<typeof statsModel>} StatsModel */

export { dailyValue };

const DAYS_IN_WEEK = 7;
const DAYS_IN_RANGE = { week: DAYS_IN_WEEK, month: 30 };
const MOST_MONTHS = 600;

/**
 * @param {object} options
 * @param {App['getState']} options.getState
 * @param {() => DayRow[]} options.dailyHistory the server's rows
 */
export function create({ getState, dailyHistory }) {
  return {
    /** Newest first. This device knows more of a day than the server, or as much. */
    ownDailyRows() {
      const local = Object.entries(getState().activity).map(([day, record]) => ({ ...record, day }));
      const rows = [...rowsByDate([...dailyHistory(), ...local]).values()];
      return rows.sort((a, b) => dateOf(b).localeCompare(dateOf(a)));
    },
  };
}

/**
 * A streak stands until a whole day has gone by without study.
 * @param {readonly DayRow[]} rows
 * @param {string} today
 */
export function streakFor(rows, today) {
  const active = new Set(rows.filter(isActiveDay).map(dateOf));
  let streak = 0;
  for (
    let day = active.has(today) ? today : addDateKey(today, -1);
    active.has(day);
    day = addDateKey(day, -1)
  )
    streak += 1;
  return { streak, totalDays: active.size };
}

/**
 * One point for each of the days that end today.
 * @param {readonly DayRow[]} rows
 * @param {number} days
 * @param {string} today
 * @returns {Point[]}
 */
export function dailySeries(rows, days, today) {
  const byDate = rowsByDate(rows);
  return Array.from({ length: days }, (_, index) => {
    const day = addDateKey(today, index + 1 - days);
    const [, month, date] = day.split('-').map(Number);
    return pointOf(day === today ? '今' : `${month}/${date}`, [byDate.get(day)]);
  });
}

/**
 * @param {readonly DayRow[]} rows
 * @param {string} today
 * @param {string | null | undefined} registeredAt
 * @returns {Point[]}
 */
export function monthlySeries(rows, today, registeredAt) {
  const first = Date.parse(registeredAt ?? '')
    ? localDateKey(registeredAt ?? '')
    : rows.map(dateOf).sort()[0];
  const last = monthNumber(today);
  const count = Math.min(MOST_MONTHS, Math.max(1, last - monthNumber(first ?? today) + 1));
  return Array.from({ length: count }, (_, index) => {
    const number = last - count + 1 + index;
    const { year, month } = monthOf(number);
    const inMonth = rows.filter((row) => monthNumber(dateOf(row)) === number);
    return pointOf(`${twoDigits(year % 100)}/${month}`, inMonth);
  });
}

/** @type {(stored: unknown) => 'week' | 'month' | 'months'} */
export function statsRangeOf(stored) {
  if (stored === 'months' || stored === 'long') return 'months';
  return stored === 'month' ? 'month' : 'week';
}

/**
 * Everything the page shows, as plain data.
 * @param {object} records
 * @param {readonly DayRow[]} records.rows
 * @param {string} records.today
 * @param {number} records.learnedCount
 * @param {string | null} [records.registeredAt]
 * @param {'week' | 'month' | 'months'} records.range
 * @param {number} records.monthOffset of the calendar, 0 or less
 */
export function statsModel({ rows, today, learnedCount, registeredAt, range, monthOffset }) {
  const start = currentWeekStart(today);
  const end = addDateKey(start, DAYS_IN_WEEK - 1);
  /** @type {(first: string, last: string) => DayRow[]} */
  const between = (first, last) => rows.filter((row) => dateOf(row) >= first && dateOf(row) <= last);
  return {
    today: dailyValue(...between(today, today)),
    learnedCount,
    totalSeconds: dailyValue(...rows).seconds,
    week: { start, end, ...dailyValue(...between(start, end)), ...streakFor(rows, today) },
    range,
    points:
      range === 'months'
        ? monthlySeries(rows, today, registeredAt)
        : dailySeries(rows, DAYS_IN_RANGE[range], today),
    calendar: calendarOf(rows, today, monthOffset),
  };
}

/**
 * @param {readonly DayRow[]} rows
 * @param {string} today
 * @param {number} offset
 */
function calendarOf(rows, today, offset) {
  const { year, month } = monthOf(monthNumber(today) + offset);
  const byDate = rowsByDate(rows);
  const days = Array.from({ length: new Date(year, month, 0).getDate() }, (_, index) => {
    const day = `${year}-${twoDigits(month)}-${twoDigits(index + 1)}`;
    return { date: index + 1, active: isActiveDay(byDate.get(day)), today: day === today };
  });
  const blanks = (new Date(year, month - 1, 1).getDay() + DAYS_IN_WEEK - 1) % DAYS_IN_WEEK;
  return { year, month, offset, blanks, days };
}

/**
 * @param {string} label
 * @param {(DayRow | undefined)[]} rows
 * @returns {Point}
 */
function pointOf(label, rows) {
  const value = dailyValue(...rows);
  const minutes = Math.round(value.seconds / 6) / 10;
  return { label, new: value.new, reviews: value.reviews, minutes, active: rows.some(isActiveDay) };
}

/** @param {string} day */
function monthNumber(day) {
  return Number(day.slice(0, 4)) * 12 + Number(day.slice(5, 7)) - 1;
}

/** @param {number} number */
function monthOf(number) {
  return { year: Math.floor(number / 12), month: (number % 12) + 1 };
}
