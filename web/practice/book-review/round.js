// The rules of a round. The services apply the same ones; tests/support/book-review-cases.json holds both to it.
import { currentStudyDay, toMilliseconds } from '../../lib/dates.js';
import { isRecord } from '../../lib/values.js';

const RULE_VERSION = 'round-v2';
const STREAK_AFTER_A_MISTAKE = 3;

/** @param {BookReviewEvent} event */
const timeOf = (event) => toMilliseconds(event.occurred_at);

/** @type {(a: BookReviewEvent, b: BookReviewEvent) => number} */
function inOrder(a, b) {
  return timeOf(a) - timeOf(b) || (a.event_id + a.source < b.event_id + b.source ? -1 : 1);
}

/**
 * An item's state, worked out from its facts alone.
 * @param {string} key
 * @param {Partial<BookReviewItem> | null} [facts]
 * @returns {BookReviewItem}
 */
export function replayItem(key, facts) {
  const listed = Array.isArray(facts?.answer_events) ? facts.answer_events : [];
  const sorted = listed.filter((event) => isRecord(event) && timeOf(event) > 0).sort(inOrder);
  const firstNormal = sorted.find(({ source }) => source === 'normal');
  const carried = facts?.carried_completed === true;
  /** @type {BookReviewItem} */
  const item = {
    content_key: key,
    is_present: facts?.is_present !== false,
    excluded: facts?.excluded === true,
    carried_completed: carried,
    answer_events: sorted.filter((event) => event.source !== 'normal' || event === firstNormal),
    completed: carried,
    completed_on: null,
    last_attempt_on: null,
    last_attempt_at: null,
    last_correct: null,
    due_on: null,
    needs_relearn: false,
    correct_streak: 0,
  };
  for (const event of item.answer_events) count(item, event);
  return item;
}

/** @type {(item: BookReviewItem, event: BookReviewEvent) => void} */
function count(item, event) {
  item.last_attempt_at = event.occurred_at;
  item.last_attempt_on = currentStudyDay(timeOf(event));
  item.last_correct = event.correct;
  if (item.completed) return;
  item.correct_streak = event.correct ? item.correct_streak + 1 : 0;
  item.needs_relearn ||= !event.correct;
  item.completed = !item.needs_relearn || item.correct_streak >= STREAK_AFTER_A_MISTAKE;
  if (item.completed) item.completed_on = item.last_attempt_on;
}

/**
 * Null for anything that is no round.
 * @param {unknown} stored a row of the server with its `items`, or what `storedRound` made
 * @returns {BookReviewRound | null}
 */
export function normalizeRound(stored) {
  if (!isRecord(stored) || !stored.id || !isRecord(stored.items) || !toMilliseconds(stored.started_at))
    return null;
  const items = Object.entries(stored.items).map(([key, facts]) => [key, replayItem(key, facts)]);
  const row = /** @type {BookReviewRound} */ (stored);
  return { ...row, localRuleVersion: RULE_VERSION, items: Object.fromEntries(items) };
}

/**
 * Only the facts. A book has thousands of items, and the round is stored again with every answer.
 * @param {BookReviewRound} round
 * @returns {BookReviewRound} in a form that only `normalizeRound` reads
 */
export function storedRound(round) {
  /** @type {Record<string, any>} */
  const items = {};
  for (const key in round.items) {
    const { is_present, excluded, carried_completed, answer_events } = round.items[key];
    const isUntouched = is_present && !excluded && !carried_completed && !answer_events.length;
    items[key] = isUntouched ? null : { is_present, excluded, carried_completed, answer_events };
  }
  return { ...round, items };
}

/**
 * Whether the answer was counted.
 * @param {BookReviewRound} round
 * @param {BookReviewAnswer} answer
 * @param {BookReviewEvent['source']} [source]
 */
export function applyEvent(
  round,
  { round_id, content_key: key, event_id, occurred_at, correct },
  source = 'book',
) {
  const item = round.items[key];
  const event = { event_id, source, occurred_at, correct };
  if (round_id !== round.id || !item?.is_present || item.excluded) return false;
  if (timeOf(event) < toMilliseconds(round.started_at)) return false;
  if (item.answer_events.some((known) => known.event_id === event_id && known.source === source))
    return false;
  round.items[key] = replayItem(key, { ...item, answer_events: [...item.answer_events, event] });
  return round.items[key].answer_events.includes(event);
}

/**
 * @param {BookReviewItem | undefined} item
 * @param {boolean} [mastered]
 */
export function canAttempt(item, mastered = false) {
  return Boolean(item?.is_present && !item.excluded && !item.completed && !mastered);
}

/**
 * @param {BookReviewRound | null} round
 * @param {(identity: string) => boolean} [isMastered]
 */
export function summary(round, isMastered = () => false) {
  const counted = Object.values(round?.items ?? {}).filter(
    (item) => item.is_present && !item.excluded && !isMastered(item.content_key),
  );
  const completed = counted.filter((item) => item.completed).length;
  const remaining = counted.length - completed;
  return {
    total: counted.length,
    completed,
    remaining,
    available: remaining,
    complete: Boolean(round) && !remaining,
  };
}
