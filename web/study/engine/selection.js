// Which items a study day asks for.
import { toMilliseconds } from '../../lib/dates.js';
import { clamp } from '../../lib/values.js';
import { addStudyDays, getCurrentStudyDay, studyDayOf } from './calendar.js';
import { recordFor } from '../../lib/entities.js';
import { day0Passed, normalizeProgress } from './progress.js';

/** @import { Moment } from '../../lib/dates.js' */
/** @import { Entity } from '../../lib/entities.js' */

const MAX_OUTBOX_BATCH = 100;

/** @param {Entity} stored */
const read = (stored) => normalizeProgress(stored, Date.now(), false);

/**
 * @param {Entity} record
 * @param {Moment} day
 */
export function firstStudiedOnStudyDay(record, day) {
  const firstStudied = toMilliseconds(record?.firstStudied ?? record?.first_studied_at);
  return firstStudied > 0 && getCurrentStudyDay(firstStudied) === studyDayOf(day);
}

/**
 * Interrupted initial learning first, whatever day it began, then up to `remainingNew` unseen items.
 * @template {Entity} T
 * @param {readonly T[]} items
 * @param {Record<string, Entity>} progressById
 * @param {number} remainingNew
 * @param {Moment} [_day]
 * @param {number} [maximum]
 */
export function newItemsForStudyDay(items, progressById, remainingNew, _day, maximum = Infinity) {
  const interrupted = [];
  const unseen = [];
  for (const item of items) {
    const stored = recordFor(progressById, item);
    const record = stored && read(stored);
    if (!record?.firstStudied) {
      if (unseen.length < remainingNew) unseen.push(item);
    } else if (!day0Passed(record)) {
      interrupted.push(item);
    }
  }
  return [...interrupted, ...unseen].slice(0, maximum);
}

/**
 * The study day on which a record falls due, or null.
 * @param {Entity} stored
 */
export function reviewDueStudyDay(stored) {
  const record = read(stored);
  const dueDay = record.nextDue ? getCurrentStudyDay(record.nextDue) : null;
  const awaitsFirstReview = day0Passed(record) && record.reviewStage === 0 && !record.actualReviewedAt;
  if (!awaitsFirstReview || !record.firstStudied) return dueDay;
  const earliest = addStudyDays(record.firstStudied, 1);
  return dueDay && dueDay > earliest ? dueDay : earliest;
}

/**
 * Nothing is due on the day it was first studied.
 * @param {Entity} stored
 * @param {Moment} [dayOrTime]
 */
export function isDue(stored, dayOrTime) {
  const record = read(stored);
  const day = studyDayOf(dayOrTime);
  const dueDay = reviewDueStudyDay(record);
  if (!dueDay || dueDay > day) return false;
  return !record.firstStudied || getCurrentStudyDay(record.firstStudied) < day;
}

/**
 * The due items, longest overdue first.
 * @template {Entity} T
 * @param {readonly T[]} items
 * @param {Record<string, Entity>} progressById
 * @param {Moment} [dayOrTime]
 */
export function dueItems(items, progressById, dayOrTime) {
  const day = studyDayOf(dayOrTime);
  return items
    .flatMap((item) => {
      const record = recordFor(progressById, item);
      if (!record || !isDue(record, day)) return [];
      return { item, dueDay: reviewDueStudyDay(record) ?? '', nextDue: read(record).nextDue ?? 0 };
    })
    .sort((a, b) => a.dueDay.localeCompare(b.dueDay) || a.nextDue - b.nextDue)
    .map(({ item }) => item);
}

/**
 * @template T
 * @param {readonly T[]} items
 * @param {unknown} [maximum]
 */
export function takeOutboxBatch(items, maximum) {
  return items.slice(0, clamp(Math.trunc(Number(maximum) || MAX_OUTBOX_BATCH), 1, MAX_OUTBOX_BATCH));
}
