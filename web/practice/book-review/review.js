import { shared } from '../../lib/async.js';
import { MINUTE_MS, toMilliseconds } from '../../lib/dates.js';
import { errorDetails, errorMessage, warn } from '../../lib/errors.js';
import { studyItemCacheKey as identity } from '../../lib/items.js';
import { unique } from '../../lib/values.js';
import { createLedger } from './ledger.js';
import { applyEvent, canAttempt, summary } from './round.js';

/**
 * @typedef {object} OwnHooks
 * @property {() => string} scope the current book's
 * @property {(identity: string) => boolean} isManualMastered
 * @property {() => string} uuid
 * @property {() => Promise<void>} persist stores the state durably, or throws
 * @property {() => boolean} isOffline
 *
 * @typedef {OwnHooks & Pick<App, 'getState' | 'getOwnerId' | 'fence' | 'cloud' | 'saveState' | 'scheduleSync'>} Hooks
 */

const CONFIRMED_FOR_MS = MINUTE_MS;
const ANSWERS_PER_BATCH = 100;
const FIRST_SERVER_ERROR = 500;

/** @param {Hooks} hooks */
export function create(hooks) {
  const { cloud, scope: currentScope, isManualMastered, saveState, scheduleSync, persist } = hooks;
  const ledger = createLedger(hooks);
  /** What is under way, and what the server last confirmed. A reset puts another in its place. */
  let work = newWork();

  function fence() {
    const [mine, isSameAccount] = [work, hooks.fence()];
    return () => mine === work && isSameAccount();
  }

  /** @param {string} [scope] */
  const get = (scope = currentScope()) => ledger.read()?.rounds[scope] ?? null;
  const hasPending = () => Boolean(ledger.read()?.pending.length);
  /** @type {(round: BookReviewRound | null, key: string) => boolean} */
  const isOpenIn = (round, key) => canAttempt(round?.items[key], isManualMastered(key));
  /** @param {BookReviewRound | null} round */
  const isConfirmed = (round) =>
    round?.id === work.confirmed.roundId && Date.now() - work.confirmed.at < CONFIRMED_FOR_MS;

  /**
   * The book's current round, or a new one. Null when the account has changed meanwhile.
   * @param {readonly StudyItem[]} contents
   * @param {string} title
   * @param {boolean} [restart]
   * @returns {Promise<BookReviewRound | null>}
   */
  async function load(contents, title, restart = false) {
    const [scope, keys, isCurrent] = [currentScope(), unique(contents.map(identity)), fence()];
    const signature = keys.join();
    if (!restart && isConfirmed(get(scope)) && work.confirmed.signature === signature) {
      if (hasPending()) scheduleSync();
      return get(scope);
    }
    return shared(work.loads, [scope, restart, signature].join('|'), async () => {
      try {
        if (restart) await flush();
        else flush().catch(warn('Whole-book answers not sent'));
        const prepared = isCurrent() && (await prepare(scope, title, keys, restart));
        if (!isCurrent()) return null;
        // A refresh that is under way may have read the round before this one.
        work.preparations += 1;
        return confirm(prepared, signature);
      } catch (error) {
        if (!isCurrent()) return null;
        if (restart || !get(scope) || !(hooks.isOffline() || isUnreachable(error))) throw error;
        return get(scope);
      }
    });
  }

  /** @type {(scope: string, title: string, keys: string[], restart: boolean) => Promise<object | null>} */
  async function prepare(scope, title, keys, restart) {
    const answer = await cloud.beginBookReview(scope, title, keys, hooks.uuid(), restart);
    if (!answer?.round || !Array.isArray(answer.item_overrides)) return readTables(scope);
    const items = Object.fromEntries(keys.map((key) => [key, {}]));
    for (const override of answer.item_overrides) {
      if (!Object.hasOwn(items, override?.content_key)) throw new Error('全书复习状态与词书不匹配，请重试');
      items[override.content_key] = override;
    }
    return { ...answer.round, items };
  }

  /** @type {(scope: string) => Promise<Record<string, unknown> | null>} */
  async function readTables(scope) {
    const found = await cloud.getOwnBookReview(scope);
    return (
      found && { ...found.round, items: Object.fromEntries(found.items.map((row) => [row.content_key, row])) }
    );
  }

  /** @type {(fromServer: unknown, signature: string) => BookReviewRound} */
  function confirm(fromServer, signature) {
    const round = ledger.accept(fromServer);
    work.confirmed = { roundId: round.id, signature, at: Date.now() };
    saveState();
    return round;
  }

  /**
   * Brings in what other devices have answered, where this one has the round at all.
   * @param {string} [scope]
   * @param {{ unlessRecent?: boolean }} [options]
   */
  async function refresh(scope = currentScope(), { unlessRecent = false } = {}) {
    const [known, isCurrent, { preparations }] = [get(scope), fence(), work];
    if (!known || (unlessRecent && isConfirmed(known))) return false;
    const found = await readTables(scope);
    if (!found || !isCurrent() || preparations !== work.preparations) return false;
    const isSameRound = found.id === work.confirmed.roundId;
    confirm(found, isSameRound ? work.confirmed.signature : '');
    return true;
  }

  /**
   * Stores the answer durably, or throws and leaves the round as it was.
   * @param {StudyItem} item
   * @param {boolean} correct
   * @param {number} now
   * @param {string} eventId
   */
  async function answer(item, correct, now, eventId) {
    const [round, key] = [get(), identity(item)];
    if (!round || !isOpenIn(round, key)) throw new Error('这个词本轮已通过，请继续下一词');
    // On a device whose clock is behind, the answer would fall before the round or before an earlier answer.
    const earliest = toMilliseconds(round.items[key].last_attempt_at ?? round.started_at) + 1;
    const occurred_at = new Date(Math.max(now, earliest)).toISOString();
    const given = { event_id: eventId, round_id: round.id, content_key: key, correct, occurred_at };
    applyEvent(round, given);
    ledger.read()?.pending.push(given);
    try {
      await persist();
    } catch (error) {
      ledger.withdraw(given);
      throw error;
    }
    scheduleSync();
  }

  function flush() {
    const isCurrent = fence();
    return shared(work.flushes, hooks.getOwnerId(), async () => {
      while (isCurrent() && hasPending()) {
        const batch = ledger.read()?.pending.slice(0, ANSWERS_PER_BATCH) ?? [];
        await cloud.submitBookReviewAnswers(batch);
        const [data, sent] = [ledger.read(), new Set(batch.map(({ event_id }) => event_id))];
        if (!isCurrent() || !data) return;
        data.pending = data.pending.filter(({ event_id }) => !sent.has(event_id));
        await persist();
      }
    });
  }

  return {
    get,
    load,
    refresh,
    answer,
    flush,
    hasPending,
    storedForm: ledger.storedForm,
    /** @param {string} [scope] */
    metrics: (scope) => summary(get(scope), isManualMastered),
    /** @param {import('../../lib/items.js').ItemLike} item */
    isOpen: (item) => isOpenIn(get(), identity(item)),
    /**
     * Those that are still open.
     * @param {readonly StudyItem[]} contents
     * @param {string} [scope]
     */
    items(contents, scope) {
      const round = get(scope);
      return contents.filter((item) => isOpenIn(round, identity(item)));
    },
    /** @param {LearningEvent} event */
    observeNormal(event, save = true) {
      if (ledger.observe(event) && save) saveState();
    },
    /** @type {(item: StudyItem, active: boolean) => void} */
    setMastered: (item, active) => ledger.setExcluded(identity(item), active),
    /** After a restart: the last ordinary answer may have been stored before the round heard of it. */
    recover() {
      const data = ledger.read();
      if (data) ledger.replayUnsent(data);
      if (hasPending()) scheduleSync();
    },
    reset() {
      work = newWork();
    },
  };
}

function newWork() {
  return {
    loads: /** @type {Map<string, Promise<BookReviewRound | null>>} */ (new Map()),
    flushes: /** @type {Map<string, Promise<void>>} */ (new Map()),
    preparations: 0,
    confirmed: { roundId: '', signature: '', at: 0 },
  };
}

/** @param {unknown} error */
function isUnreachable(error) {
  const { status, name } = errorDetails(error);
  if (status) return status >= FIRST_SERVER_ERROR;
  return (
    name === 'TypeError' || name === 'TimeoutError' || /network|fetch|网络|超时/i.test(errorMessage(error))
  );
}
