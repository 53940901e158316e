// The page without its screens, on a computer of its own: the real state, stores, session and synchronisation.
import { randomUUID } from 'node:crypto';
import { IDBFactory, IDBKeyRange } from 'fake-indexeddb';

import { createLocalLearning } from '../../../web/app/learning/local-learning.js';
import { create as createStore } from '../../../web/app/learning/store.js';
import { createSession } from '../../../web/app/session/session.js';
import { createSignals } from '../../../web/app/signals.js';
import { createPersistence } from '../../../web/app/state/persistence.js';
import { loadState } from '../../../web/app/state/restore.js';
import { stateServices } from '../../../web/app/state/services.js';
import { createStudyDay } from '../../../web/app/study-day.js';
import { delay } from '../../../web/lib/async.js';
import { progressStateKey } from '../../../web/lib/items.js';
import * as engine from '../../../web/study/engine/index.js';
import { createPlan } from '../../../web/study/plan/plan.js';
import { createMarks } from '../../../web/study/records/marks.js';
import { createProgressStore, recordIdentity } from '../../../web/study/records/progress-store.js';
import * as days from '../../../web/sync/daily-state.js';
import { createSync } from '../../../web/sync/sync.js';
import { createDevice, memoryStorage } from '../support/device.js';

const nothing = () => {};

/** An official word or phrase. The server does not look its id up. */
export function item(text, contentType = text.includes(' ') ? 'phrase' : 'word') {
  const id = randomUUID();
  return { id, contentId: id, contentType, word: text, normalizedLemma: text, meaning: '释义' };
}

/**
 * Signs `user` in on a new computer. Nothing is uploaded until the test asks for it.
 * @param {import('node:test').TestContext} t
 */
export async function openLearner(t, services, user) {
  const device = createDevice(services, user);
  const disk = { storage: memoryStorage(), indexedDB: new IDBFactory() };
  const learner = {
    network: device.network,
    /** A new one after each restart. */
    app: null,
    get state() {
      return learner.app.state;
    },
    get today() {
      return learner.app.plan.dailyRecord();
    },

    /** Ends the page without warning, and starts it again on what it had stored. */
    async restart() {
      learner.app?.close();
      device.restart();
      learner.app = createApp(device, disk);
      await learner.app.learning.hydrateLocalLearningState();
    },

    async signIn({ email, password }) {
      await device.cloud.signIn(email, password);
      await learner.refresh();
    },

    refresh: (options) => learner.app.session.refreshCloudProfile(true, options),
    upload: () => learner.app.sync.flushCloudSync(),
    answer: (studied, correct = true) => answer(learner.app, studied, correct),
    stored: () => createStore(disk).hydrate(user.id),
  };
  t.after(() => learner.app.close());
  await learner.restart();
  await learner.refresh();
  return learner;
}

function createApp({ cloud, library }, { storage, indexedDB }) {
  let open = true;
  const app = { state: loadState(storage, engine.normalizeProgress), cloud, on: createSignals(), toasts: [] };
  Object.assign(app, stateServices(app), {
    privateLibrary: library,
    scheduleSync: nothing,
    render: nothing,
    toast: (message) => app.toasts.push(message),
    yieldBackgroundWork: (ownerId) => delay(0).then(() => open && app.getOwnerId() === ownerId),
    updateHomeSnapshot: nothing,
    startup: { isPending: () => !open, navigationChosen: () => false, mark: nothing, cancel: nothing },
    screens: { refresh: nothing },
    positions: { forget: nothing },
    book: { ownBook: nothing, currentBook: nothing, currentBookCode: () => 'cet4', words: () => [] },
    close: () => (open = false),
    /** What the sync timer was set to, in milliseconds. It never fires. */
    waits: [],
  });
  app.persistence = createPersistence(app, storage);
  app.learning = createLocalLearning(app, {
    ...engine,
    store: createStore({ indexedDB, keyRange: IDBKeyRange }),
  });
  app.studyDay = createStudyDay(app);
  app.session = createSession(app);
  app.marks = createMarks(app, engine);
  app.progress = createProgressStore({ ...app, engine, isManualMastered: app.marks.isManualMastered });
  app.plan = createPlan(app, engine, days);
  const timers = { setTimeout: (_, wait) => app.waits.push(wait), clearTimeout: nothing };
  app.sync = createSync({ app, engine, days, timers });
  app.studyDay.processCurrentStudyDay();
  return app;
}

/** Leaves behind what the study screen does for one answer. */
async function answer(app, studied, correct) {
  const now = await nextMillisecond();
  const { progress, pendingSync } = app.state;
  const key = progressStateKey(studied);
  const result = engine.applyAnswer({
    session: engine.createSession({ mode: 'new', items: [studied] }),
    progress: progress[key],
    firstAttemptCorrect: correct,
    userId: app.getOwnerId(),
    now,
  });
  const { userWordbookId = null, revisionId = null } = studied;
  const record = { ...result.progress, ...recordIdentity(studied), clientStateUpdatedAt: now };
  progress[key] = Object.assign(record, { userWordbookId, revisionId });
  const carried =
    studied.contentType === 'unmatched'
      ? { _progress_key: key, _progress_snapshot: record, _previous_progress: result.previousProgress }
      : { source_user_wordbook_id: userWordbookId, source_revision_id: revisionId };
  const event = { ...result.event, ...structuredClone(carried) };

  const daily = app.plan.dailyRecord();
  const isPhrase = studied.contentType === 'phrase';
  const [total, right, wrong] = isPhrase
    ? ['phraseTotalActions', 'phraseCorrectAnswers', 'phraseWrongAnswers']
    : ['totalActions', 'correctAnswers', 'wrongAnswers'];
  daily[total] += 1;
  daily[correct ? right : wrong] += 1;
  daily[isPhrase ? 'newPhrases' : 'newLearned'] += result.dailyDelta.newItems;
  daily.updatedAt = pendingSync.daily[app.processedStudyDay()] = pendingSync.progress[key] = now;
  pendingSync.learningEvents.push(event);

  app.learning.committing = true;
  await app.learning.persistLearningTransaction(event, key, record, now);
  app.learning.committing = false;
  await nextMillisecond();
  return event;
}

/** Of two changes the later one stays, so no two may share a time. */
export async function nextMillisecond() {
  const start = Date.now();
  while (Date.now() === start) await delay(0);
  return Date.now();
}
