import assert from 'node:assert/strict';
import { test } from 'node:test';
import { learningRecordsText } from '../../../web/app/learning/export.js';
import { mergeRuntime } from '../../../web/app/learning/merge.js';
import { defaultState } from '../../../web/app/state/defaults.js';
import { loadState } from '../../../web/app/state/restore.js';
import { cacheForm, runtimeSnapshot } from '../../../web/app/state/stored-forms.js';
import { normalizeProgress } from '../../../web/study/engine/index.js';

function load(copies) {
  const getItem = (key) =>
    typeof copies[key] === 'string' ? copies[key] : JSON.stringify(copies[key] ?? null);
  return loadState({ getItem }, normalizeProgress);
}

test('the newest readable copy is taken, and the current key wins a tie', () => {
  const copy = (route, stateSavedAt) => ({ route, stateSavedAt });
  assert.equal(load({ lumaquill_state: copy('me', 5), lumaquill_v03: copy('books', 6) }).route, 'books');
  assert.equal(load({ lumaquill_state: copy('me', 5), lumaquill_v03: copy('books', 5) }).route, 'me');
  assert.equal(load({ lumaquill_state: '{broken', lumaquill_v02: copy('stats', 1) }).route, 'stats');
});

test('old and damaged values are mended one by one', () => {
  const cases = [
    [
      { activity: { d: 12 } },
      (state) => [state.activity.d.totalActions, state.activity.d.newLearned],
      [12, 0],
    ],
    [{ settings: { reviewHistoryDays: 45 } }, (state) => state.settings.reviewHistoryDays, 60],
    [{ settings: { reviewHistoryDays: 0 } }, (state) => state.settings.reviewHistoryDays, 0],
    [{ settings: { studyFontLevel: 0, fontScaleVersion: 2 } }, (state) => state.settings.studyFontLevel, 1],
    [{ settings: { studyFontLevel: 0, fontScaleVersion: 1 } }, (state) => state.settings.studyFontLevel, 2],
    [{ settings: { selectedBookSlug: 'cet4_2025' } }, (state) => state.library.selectedBookCode, 'cet4'],
    [{ pendingSync: { dailyDirty: true }, activity: { d: 1 } }, (state) => state.pendingSync.daily, { d: 1 }],
    [{ study: { phase: 'ITEM_STUDY' } }, (state) => state.study.phase, 'QUESTION'],
    [
      { ui: { routeStack: 7, statsRange: 'month' } },
      (state) => [state.ui.routeStack, state.ui.statsRange],
      [[], 'month'],
    ],
    [
      { progress: { bad: null, 'id:w': { lastReviewed: 9 } } },
      (state) => state.progress['id:w'].firstStudied,
      9,
    ],
  ];
  for (const [stored, read, expected] of cases)
    assert.deepEqual(read(load({ lumaquill_state: stored })), expected);
});

function studying(cursor, stateSavedAt) {
  const state = { ...defaultState(), cloudOwnerId: 'ann', runtimeOwnerId: 'ann', stateSavedAt };
  state.study.session = { sessionId: 's', cursor, queue: [{}, {}, {}], contentPool: [] };
  state.marks.words.w = { isMasteredOverride: true };
  state.pendingSync.progress['id:w'] = 1;
  return state;
}

function merged(state, runtime) {
  const stored = { ownerId: 'ann', runtime, runtimeUpdatedAt: runtime.stateSavedAt };
  return mergeRuntime(state, stored, { navigationChosen: false });
}

test('the small local copy gets its session and its upload markers back from the store', () => {
  const restarted = load({ lumaquill_state: cacheForm(studying(2, 20)) });
  const { study, pendingSync } = merged(restarted, runtimeSnapshot(studying(1, 10)));
  assert.deepEqual([study.session.cursor, study.session.queue.length], [2, 3]);
  assert.deepEqual(pendingSync.progress, { 'id:w': 1 });
});

test('signing in again restores unsent marks, although the emptied state was saved later', () => {
  const signedInAgain = load({
    lumaquill_state: { ...defaultState(), cloudOwnerId: 'ann', stateSavedAt: 99 },
  });
  const state = merged(signedInAgain, runtimeSnapshot({ ...studying(1, 10), route: 'me' }));
  assert.equal(state.marks.words.w.isMasteredOverride, true);
  assert.equal(state.route, 'home');
});

test('an export has the newer of each record, no secret, and nothing of another account', () => {
  const stored = {
    ownerId: 'ann',
    progress: { 'id:w': { updatedAt: 1 } },
    activity: {},
    outbox: [],
    runtime: null,
  };
  const state = {
    ...defaultState(),
    progress: { 'id:w': { updatedAt: 2, source: { access_token: 'x', apiKey: 'x' } } },
  };
  const file = JSON.parse(learningRecordsText(state, stored, ''));
  assert.deepEqual(file.progress.words, { w: { updatedAt: 2, source: {} } });

  const foreign = { ...stored, outbox: [{ event_id: 'e', user_id: 'bob' }] };
  assert.throws(() => learningRecordsText(state, foreign, ''), /学习记录与当前账号不匹配/);
});
