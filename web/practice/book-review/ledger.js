// `state.bookReview`: the rounds as this device knows them, and the answers that the server has yet to get.
import { studyItemCacheKey } from '../../lib/items.js';
import { isRecord } from '../../lib/values.js';
import { applyEvent, normalizeRound, replayItem, storedRound } from './round.js';

/** @param {Pick<import('./review.js').Hooks, 'getState' | 'getOwnerId' | 'scope' | 'isManualMastered'>} hooks */
export function createLedger({ getState, getOwnerId, scope, isManualMastered }) {
  /** @type {WeakSet<BookReviewState>} A stored one is checked once, when it is first used. */
  const checked = new WeakSet();

  /** @returns {BookReviewState | null} The signed-in learner's, if there is one. */
  function read() {
    const data = getState().bookReview;
    if (!isRecord(data) || !data.ownerId || data.ownerId !== getOwnerId()) return null;
    if (checked.has(data)) return data;
    const rounds = Object.entries(data.rounds ?? {}).map(([key, round]) => [key, normalizeRound(round)]);
    data.rounds = Object.fromEntries(rounds.filter(([, round]) => round));
    data.pending = Array.isArray(data.pending) ? data.pending.filter(isRecord) : [];
    if (!isRecord(data.normalFirst)) data.normalFirst = {};
    checked.add(data);
    return data;
  }

  /**
   * Takes the server's round, and puts on it what the server did not know when it answered.
   * @param {unknown} fromServer
   */
  function accept(fromServer) {
    const round = normalizeRound(fromServer);
    if (!round) throw new Error('全书复习读取失败，请重试');
    const state = getState();
    const data = read() ?? { ownerId: getOwnerId(), rounds: {}, pending: [], normalFirst: {} };
    const before = data.rounds[round.scope_key];
    const hasUnsent = (/** @type {BookReviewRound} */ { id }) =>
      data.pending.some(({ round_id }) => round_id === id);
    const kept = Object.entries(data.rounds).filter(([key, other]) => key === scope() || hasUnsent(other));
    data.rounds = { ...Object.fromEntries(kept), [round.scope_key]: round };
    checked.add((state.bookReview = data));

    for (const key of Object.keys(state.pendingSync.marks)) setExcluded(key, isManualMastered(key));
    // An answer may have left the outbox while the round was on its way here.
    if (before?.id === round.id) replayOwnAnswers(before, round);
    replayUnsent(data);
    const unsent = new Set(state.pendingSync.learningEvents.map(({ event_id }) => event_id));
    data.normalFirst = Object.fromEntries(
      Object.entries(data.normalFirst).filter(([, answer]) => unsent.has(answer?.event_id)),
    );
    return round;
  }

  /** @param {BookReviewState} data */
  function replayUnsent({ rounds, pending, normalFirst }) {
    for (const round of Object.values(rounds)) {
      for (const answer of pending) applyEvent(round, answer);
      for (const answer of Object.values(normalFirst).filter(isRecord)) applyEvent(round, answer, 'normal');
    }
    for (const event of getState().pendingSync.learningEvents) observe(event);
  }

  /**
   * Whether an ordinary answer has become an item's first review in some round.
   * @param {LearningEvent & { voided_at?: string | null }} event
   */
  function observe(event) {
    const data = read();
    if (!data || event.mode !== 'review' || event.voided_at || event.user_id !== data.ownerId) return false;
    const { event_id, first_attempt_correct: correct, created_at: occurred_at } = event;
    const content_key = studyItemCacheKey(event);
    let counted = false;
    for (const round of Object.values(data.rounds)) {
      const answer = { event_id, round_id: round.id, content_key, correct, occurred_at };
      if (!applyEvent(round, answer, 'normal')) continue;
      data.normalFirst[`${round.id}:${content_key}`] = answer;
      counted = true;
    }
    return counted;
  }

  /** @type {(key: string, excluded: boolean) => void} */
  function setExcluded(key, excluded) {
    for (const { items } of Object.values(read()?.rounds ?? {})) {
      if (items[key]) items[key] = { ...items[key], excluded };
    }
  }

  /** @param {BookReviewAnswer} answer one that could not be stored */
  function withdraw({ event_id, content_key: key }) {
    const data = read();
    if (!data) return;
    data.pending = data.pending.filter((other) => other.event_id !== event_id);
    for (const { items } of Object.values(data.rounds)) {
      const answer_events = items[key]?.answer_events.filter((event) => event.event_id !== event_id);
      if (answer_events) items[key] = replayItem(key, { ...items[key], answer_events });
    }
  }

  /** @param {AppState['bookReview']} data */
  function storedForm(data) {
    if (!data || !checked.has(data)) return data;
    const rounds = Object.entries(data.rounds).map(([key, round]) => [key, storedRound(round)]);
    return { ...data, rounds: Object.fromEntries(rounds) };
  }

  return { read, accept, replayUnsent, observe, setExcluded, withdraw, storedForm };
}

/** @type {(from: BookReviewRound, onto: BookReviewRound) => void} */
function replayOwnAnswers(from, onto) {
  for (const { content_key, answer_events } of Object.values(from.items)) {
    const own = answer_events.filter(({ source }) => source === 'book');
    for (const event of own) applyEvent(onto, { ...event, round_id: from.id, content_key });
  }
}
