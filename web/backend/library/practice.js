import { createQueue } from '../../lib/async.js';
import { errorDetails } from '../../lib/errors.js';
import { randomEventId } from '../../lib/ids.js';
import { deepClone } from '../../lib/values.js';
import { perAccount } from './account.js';
import { accountChanged, checkedId, failure, isUnavailable, unconfirmed } from './failures.js';
import { PRACTICE } from './record-ids.js';
import { createReusedRead } from './reused-read.js';

/** @import { SessionIdentity } from '../client/index.js' */
/** @import { Account } from './account.js' */
/** @import { Practice, Row } from './types.js' */

const READ_LIFE_MS = 15_000;

const openPractices = perAccount(() => /** @type {Map<string, BookPractice>} */ (new Map()));

const conflict = () => failure('练习已在其他设备更新，请返回单词本重新进入', 'PRACTICE_CONFLICT', 409);

/** @type {(a: unknown, b: unknown) => boolean} */
const isSameState = (a, b) => JSON.stringify(a) === JSON.stringify(b);

/**
 * @param {Account} account
 * @param {string} bookId
 * @param {{ force?: boolean, sessionIdentity?: SessionIdentity }} [options]
 */
export function getPractice(account, bookId, options) {
  return practiceOf(account, bookId).get(options);
}

/**
 * Reads ahead so that the practice opens at once. A failure is left for the real read to report.
 * @param {Account} account
 * @param {string} bookId
 */
export function prefetchPractice(account, bookId) {
  return getPractice(account, bookId).catch(() => null);
}

/**
 * @param {Account} account
 * @param {string} bookId
 * @param {Row | null} state
 * @param {number} revision
 * @param {{ operationId?: string }} [options]
 */
export function savePractice(account, bookId, state, revision, options) {
  return practiceOf(account, bookId).save(state, revision, options);
}

/**
 * @param {Account} account
 * @param {string} bookId
 * @param {Row | null} state
 * @param {number} baseRevision
 */
export function savePracticeLocally(account, bookId, state, baseRevision) {
  return practiceOf(account, bookId).saveLocally(state, baseRevision);
}

/**
 * @param {Account} account
 * @param {string} bookId
 */
function practiceOf(account, bookId) {
  const id = checkedId(bookId, '收藏本标识无效');
  const practice = openPractices(account).get(id) ?? new BookPractice(account, id);
  openPractices(account).set(id, practice);
  return practice;
}

/** The saved position of the practice of one personal word book. */
class BookPractice {
  #account;
  #recordId;
  #path;
  #read = createReusedRead(READ_LIFE_MS);
  #enqueueSave = createQueue();
  /** Another device has moved on. Nothing more is saved until its position has been read. */
  #conflicted = false;

  /**
   * @param {Account} account
   * @param {string} bookId
   */
  constructor(account, bookId) {
    this.#account = account;
    this.#recordId = PRACTICE + bookId;
    this.#path = `/v1/wordbooks/${bookId}/practice`;
  }

  /**
   * @param {{ force?: boolean, sessionIdentity?: SessionIdentity }} [options]
   * @returns {Promise<Practice>}
   */
  async get({ force, sessionIdentity } = {}) {
    const account = this.#account;
    if (sessionIdentity && !account.surroundings.cloud.isSessionIdentityCurrent(sessionIdentity))
      throw accountChanged();
    await this.#enqueueSave(() => {});
    if (force) this.#read.drop();
    try {
      await this.#read.run(account.now, () => this.#download());
    } catch (error) {
      if (!isUnavailable(error)) throw error;
      return { ...(await this.#current()), offline: true };
    }
    return this.#current();
  }

  /**
   * @param {Row | null} state
   * @param {number} baseRevision
   */
  saveLocally(state, baseRevision) {
    const kept = storedState(state);
    return this.#change((local) => {
      if (this.#conflicted) throw conflict();
      const base = local.dirty ? local.baseRevision : Math.max(baseRevision || 0, local.revision);
      return { ...local, state: kept, baseRevision: base, dirty: true };
    });
  }

  /**
   * @param {Row | null} state
   * @param {number} revision the one this state follows
   * @param {{ operationId?: string }} [options]
   */
  save(state, revision, { operationId = randomEventId() } = {}) {
    const kept = storedState(state);
    return this.#enqueueSave(async () => {
      await this.#read.settled();
      const { attempt } = await this.#change((local) => {
        if (this.#conflicted) throw conflict();
        const isRetry = local.attempt?.revision === revision && isSameState(local.attempt.state, kept);
        const unsaved = local.dirty ? local : { ...local, state: kept, baseRevision: revision, dirty: true };
        return { ...unsaved, attempt: isRetry ? local.attempt : { state: kept, revision, operationId } };
      });

      const saved = await this.#upload({ state: kept, revision, operation_id: attempt?.operationId });
      // A click made while the save was on its way stays, unsaved, on top of the new revision.
      await this.#change((local) =>
        isSameState(local.state, kept) ? saved : { ...saved, state: local.state, dirty: true },
      );
      return saved;
    });
  }

  /** @param {Row} body */
  async #upload(body) {
    const account = this.#account;
    try {
      const answer = await account.service.request(this.#path, { method: 'PUT', body });
      if (!Number.isInteger(answer.revision)) throw unconfirmed();
      return clean(answer);
    } catch (error) {
      const { status, code } = errorDetails(error);
      if (status === 409 || code === 'PRACTICE_CONFLICT') {
        this.#conflicted = true;
        this.#read.drop();
        await account.inTurn(() => account.commit({ records: [{ id: this.#recordId, data: null }] }));
      }
      throw error;
    }
  }

  async #download() {
    const remote = clean(await this.#account.service.request(this.#path));
    await this.#change((local) => (local.dirty && local.baseRevision === remote.revision ? local : remote));
    this.#conflicted = false;
  }

  /** The record as the changes made so far leave it. */
  #current() {
    return this.#account.inTurn(() => this.#local());
  }

  /** @returns {Practice} */
  #local() {
    return this.#account.value(this.#recordId) ?? clean({});
  }

  /** @param {(local: Practice) => Practice} change */
  #change(change) {
    return this.#account.inTurn(async () => {
      const data = change(this.#local());
      await this.#account.commit({ records: [{ id: this.#recordId, data }] });
      return data;
    });
  }
}

/**
 * @param {Row} answer
 * @returns {Practice}
 */
function clean({ state = null, revision = 0 }) {
  return { state, revision, baseRevision: revision, dirty: false, attempt: null };
}

/**
 * A question is rebuilt from its ids, so its texts are not stored.
 * @param {Row | null} state
 */
function storedState(state) {
  if (!state?.question) return deepClone(state);
  const { id, itemId, eventId, optionWordIds } = state.question;
  return deepClone({ ...state, question: { id, itemId, eventId, optionWordIds } });
}
