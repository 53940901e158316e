// The three ways in which practice is saved, each against the real services.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { IDBFactory } from 'fake-indexeddb';

import { create as createStore } from '../../../web/practice/audio/progress-store.js';
import {
  applyEvent,
  create as createReview,
  normalizeRound,
} from '../../../web/practice/book-review/index.js';
import { createSaveQueue } from '../../../web/practice/favorites/index.js';
import { createDevice } from '../support/device.js';
import { item, openLearner } from '../sync/learner.js';
import { useServer } from '../sync/server.js';

const server = useServer();
const newLearner = async (t) => openLearner(t, server.services, await server.services.createUser());

function reviewOf({ app }, hooks) {
  const review = createReview({
    ...app,
    scope: () => 'word:book',
    isManualMastered: () => false,
    uuid: randomUUID,
    persist: app.learning.persistBookReviewRuntime,
    isOffline: () => false,
    ...hooks,
  });
  app.on.storing.add((draft) => (draft.bookReview = review.storedForm(draft.bookReview)));
  return review;
}

test('a round’s answers are replayed as on the server', () => {
  const at = (second) => new Date(Date.UTC(2026, 0, 1, 12, 0, second)).toISOString();
  for (const { name, answers, ...expected } of JSON.parse(
    readFileSync('tests/support/book-review-cases.json'),
  )) {
    const round = normalizeRound({ id: 'round', started_at: at(0), items: { key: null } });
    for (const [source, second, correct] of answers) {
      const answer = {
        event_id: randomUUID(),
        round_id: 'round',
        content_key: 'key',
        occurred_at: at(second),
        correct,
      };
      applyEvent(round, answer, source);
      assert.equal(applyEvent(round, answer, source), false, name);
    }
    const { completed, needs_relearn, correct_streak } = round.items.key;
    assert.deepEqual({ completed, needs_relearn, correct_streak }, expected, name);
  }
});

test('round answers survive a restart offline, a lost reply and a clock that is behind', async (t) => {
  const learner = await newLearner(t);
  const book = [item('apple'), item('river'), item('stone')];
  let review = reviewOf(learner);
  await review.load(book, '词书');
  await review.answer(book[0], true, Date.now() - 3_600_000, randomUUID());
  await assert.rejects(review.answer(book[0], true, Date.now(), randomUUID()), /本轮已通过/);
  learner.app.saveState();

  learner.network.offline = true;
  await learner.restart();
  review = reviewOf(learner);
  await review.load(book, '词书');
  assert.deepEqual(review.items(book), book.slice(1));
  await assert.rejects(review.load(book, '词书', true));

  learner.network.offline = false;
  learner.network.dropReply(/submit_book_review_answers/, 1);
  await review.flush().catch(() => {});
  await review.flush();
  learner.state.bookReview = { ...learner.state.bookReview, rounds: { 'word:book': 'broken' }, pending: 7 };
  const { items } = await review.load(book, '词书');
  assert.deepEqual([review.metrics().completed, items[`word:${book[0].id}`].answer_events.length], [1, 1]);
});

test('a round answer that cannot be stored is taken back, and an unsent ordinary review is not lost', async (t) => {
  const learner = await newLearner(t);
  const book = [item('apple'), item('river')];
  const review = reviewOf(learner, { persist: () => Promise.reject(new Error('disk full')) });
  const { started_at } = await review.load(book, '词书');
  await assert.rejects(review.answer(book[0], true, Date.now(), randomUUID()), /disk full/);
  assert.deepEqual([review.items(book), review.hasPending()], [book, false]);

  learner.state.pendingSync.learningEvents.push({
    event_id: randomUUID(),
    user_id: learner.app.getOwnerId(),
    word_id: book[1].id,
    mode: 'review',
    first_attempt_correct: true,
    created_at: started_at,
  });
  await review.refresh();
  assert.deepEqual(review.items(book), [book[0]]);
});

test('an audio checkpoint waits offline, keeps a save made during its upload, and goes with its account', async (t) => {
  const { app, network } = await newLearner(t);
  const [indexedDB, errors] = [new IDBFactory(), []];
  async function openStore() {
    const store = createStore({ ...app, indexedDB, onError: (error) => errors.push(error) });
    t.after(store.reset);
    await store.load();
    return store;
  }
  const typed = (answer) => ({ progress: { answer } });

  network.offline = true;
  const before = await openStore();
  await before.save('dictation', typed('a'));
  await before.flush();
  before.reset();
  assert.equal(errors.length, 1);

  network.offline = false;
  const store = await openStore();
  const held = network.holdReply(/save_audio_training_progress/);
  const flushing = store.flush();
  await held.reached;
  await store.save('dictation', typed('ap'));
  held.release();
  await flushing;
  await store.flush();
  const [{ payload, revision }] = await app.cloud.getOwnAudioTrainingProgress();
  assert.deepEqual([payload, revision, store.pending()], [typed('ap'), 2, false]);

  await store.clearOwner(app.getOwnerId());
  network.offline = true;
  assert.equal((await openStore()).get('dictation'), null);
});

test('a favourites practice whose reply was lost goes on without a conflict', async () => {
  const { library, network } = createDevice(server.services, await server.services.createUser());
  const [{ id }] = await library.listPersonalWordbooks();
  const conflicts = [];
  const queue = createSaveQueue({
    revision: 0,
    isCurrent: () => true,
    saveLocal: (state, base) => library.saveLocalFavoritePractice(id, state, base),
    save: (state, base, operationId) => library.saveFavoritePractice(id, state, base, { operationId }),
    onError: (_, conflict) => conflicts.push(conflict),
  });
  network.dropReply(/PUT .*practice/, 2);
  for (const step of [1, 2, 3]) {
    queue.enqueue({ step });
    await queue.flush();
  }
  const { state, revision, dirty } = await library.getFavoritePractice(id, { force: true });
  assert.deepEqual([state, revision, dirty, conflicts], [{ step: 3 }, 2, false, [false]]);
});
