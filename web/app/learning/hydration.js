import { warn } from '../../lib/errors.js';
import { deepClone } from '../../lib/values.js';
import { normalizeProgressStore, restoreActivity } from '../state/restore.js';
import { mergeOutbox, mergeRecords, mergeRuntime } from './merge.js';

const SESSION_LOST = '本机保存的学习队列已损坏，已按今天的计划重新安排；学习记录没有丢失';

/**
 * Reads an account's stored records into the state, once.
 * @param {App} app
 * @param {object} options
 * @param {ReturnType<typeof import('./store.js').create>} options.store
 * @param {import('../state/restore.js').NormalizeProgress} options.normalizeProgress
 */
export function createHydration(app, { store, normalizeProgress }) {
  /** @type {{ ownerId: string, done: boolean, promise?: Promise<void> } | null} */
  let current = null;

  /**
   * @param {string} [ownerId]
   * @returns {Promise<void>}
   */
  async function hydrateLocalLearningState(ownerId = app.learning.learningStoreOwnerId()) {
    if (!ownerId || app.isGuestMode()) return;
    if (current?.ownerId !== ownerId) {
      /** @type {NonNullable<typeof current>} */
      const run = (current = { ownerId, done: false });
      run.promise = hydrate(run).finally(() => {
        if (current === run && !run.done) current = null;
      });
    }
    await current.promise;
  }

  /** @param {NonNullable<typeof current>} run */
  async function hydrate(run) {
    const { ownerId } = run;
    const isCurrent = () => current === run && app.learning.learningStoreOwnerId() === ownerId;
    // Each page of records is brought up to date as it comes. The page waits for the next one, so a click
    // or a key waits at most for one.
    /** @type {Set<string>} */
    const upgraded = new Set();
    const eachPage = (/** @type {Record<string, ProgressRecord>} */ page) => {
      for (const key of normalizeProgressStore(page, normalizeProgress)) upgraded.add(key);
    };
    // Behind the queue: signing out has just written this account's last changes, and no write comes
    // between the pages.
    const stored = await app.learning.queueWebLearningWrite(() => store.hydrate(ownerId, { eachPage }));
    if (!isCurrent()) return;
    if (stored.sessionLost) console.warn('The stored study session was incomplete and has been dropped');
    const daysAsRead = jsonTexts(stored.activity);

    const state = mergeRuntime(app.state, stored, { navigationChosen: app.startup.navigationChosen() });
    // What the state held itself was brought up to date when it was restored.
    mergeRecords(state, stored);
    state.activity = restoreActivity(state.activity);
    state.pendingSync.learningEvents = mergeOutbox(state.pendingSync.learningEvents, stored.outbox);
    state.runtimeOwnerId = ownerId;
    delete state.runtimeInLearningStore;
    delete state.study.sessionCheckpoint;
    app.state = state;
    // The stored session may be from another day than the one that start-up has processed.
    app.studyDay.processCurrentStudyDay();
    app.on.settingsReplaced.emit();
    (await app.on.learningMerged.settle()).forEach(warn('Restoring learning state failed'));
    if (!isCurrent()) return;

    // By identity rather than by text: there are thousands.
    /** @type {Record<string, ProgressRecord>} */
    const unstored = {};
    for (const key in state.progress) {
      const record = state.progress[key];
      if (record !== stored.progress[key] || upgraded.has(key)) unstored[key] = record;
    }
    const records = deepClone({
      progress: unstored,
      activity: changedSince(daysAsRead, state.activity),
      outbox: state.pendingSync.learningEvents,
    });
    const runtime = app.learning.durableRuntime();
    await app.learning.queueWebLearningWrite(() => store.mergeSnapshot(ownerId, { ...records, runtime }));
    if (!isCurrent()) return;

    // Only now may local storage drop to the small form: until this write it may have had the only copy.
    run.done = true;
    app.startup.mark('local_learning_hydrated');
    app.saveState();
    app.on.learningHydrated.emit();
    // The write above has replaced the broken session, so this is said once.
    if (stored.sessionLost) app.toast(SESSION_LOST);
  }

  return {
    hydrateLocalLearningState,
    /** @param {string} ownerId */
    isDoneFor: (ownerId) => current?.ownerId === ownerId && current.done,
    forget() {
      current = null;
    },
  };
}

/** @param {Record<string, unknown>} records */
function jsonTexts(records) {
  return new Map(Object.entries(records).map(([key, record]) => [key, JSON.stringify(record)]));
}

/**
 * @template T
 * @param {Map<string, string>} texts
 * @param {Record<string, T>} records
 */
function changedSince(texts, records) {
  return Object.fromEntries(
    Object.entries(records).filter(([key, record]) => texts.get(key) !== JSON.stringify(record)),
  );
}
