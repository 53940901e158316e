import assert from 'node:assert/strict';
import { test } from 'node:test';

import { defaultState } from '../../../web/app/state/defaults.js';
import * as engine from '../../../web/study/engine/index.js';
import {
  applyUnmatchedSubmissionRoute,
  mergeRemoteUnmatchedProgress,
} from '../../../web/sync/download/entries.js';
import { mergeRemoteProgress } from '../../../web/sync/download/progress.js';
import { mergeRemoteSettings } from '../../../web/sync/download/settings.js';

const iso = (time) => new Date(time).toISOString();
const record = (clock) => ({ reviewStage: 1, firstStudied: 1, clientStateUpdatedAt: clock });
const row = (clock, columns) => ({
  review_stage: 5,
  client_state_updated_at: iso(clock),
  updated_at: iso(9000),
  ...columns,
});

function contextWith(progress, pending = {}) {
  const state = { ...defaultState(), progress };
  Object.assign(state.pendingSync, pending);
  return { app: { state, learning: { persistNativeProgressItem() {} } }, engine, state };
}

test('of two states of a word, the learner’s later one stays', () => {
  const cases = [
    { name: 'a later row', local: 100, remote: 200, stage: 5 },
    { name: 'a later row over an unsent state', local: 100, marker: 100, remote: 200, stage: 5 },
    { name: 'an earlier state that was written later', local: 200, remote: 100, stage: 1, pending: 200 },
    {
      name: 'an unsent state of the same time',
      local: 200,
      marker: 200,
      remote: 200,
      stage: 1,
      pending: 200,
    },
    { name: 'a waiting answer', local: 100, answered: true, remote: 200, stage: 1, pending: 100 },
    {
      name: 'a later state kept under the text',
      key: 'key:apple',
      local: 300,
      remote: 200,
      stage: 1,
      pending: 300,
    },
  ];
  for (const { name, key = 'id:w', local, marker, answered, remote, stage, pending } of cases) {
    const context = contextWith(
      { [key]: record(local) },
      { progress: marker ? { [key]: marker } : {}, learningEvents: answered ? [{ word_id: 'w' }] : [] },
    );
    mergeRemoteProgress(context, [row(remote, { word_id: 'w', word_key: 'apple' })]);
    const { progress, pendingSync } = context.state;
    assert.deepEqual(Object.keys(progress), ['id:w'], name);
    assert.deepEqual([progress['id:w'].reviewStage, pendingSync.progress['id:w']], [stage, pending], name);
  }
});

test('a wrong answer elsewhere is the last attempt, though it moved no review time', () => {
  const context = contextWith({ 'id:w': record(100) });
  mergeRemoteProgress(context, [row(200, { word_id: 'w', last_result: 'wrong', last_reviewed_at: iso(50) })]);
  assert.equal(context.state.progress['id:w'].lastAttemptAt, 200);
});

test('a matched entry becomes an alias, and its state goes to the phrase unless that has a later one', () => {
  const matched = row(200, { user_entry_id: 'e', merged_at: iso(500), merged_to_phrase_id: 'p' });
  const response = [{ route: 'official_phrase', target_id: 'p', progress: row(200) }];
  const ways = [
    (context) => mergeRemoteUnmatchedProgress(context, [matched]),
    (context) =>
      applyUnmatchedSubmissionRoute(
        context,
        { user_entry_id: 'e', _progress_snapshot: record(150) },
        response,
      ),
  ];
  for (const arrive of ways) {
    for (const [phraseClock, stage] of [
      [100, 5],
      [300, 1],
    ]) {
      const context = contextWith({ 'unmatched:e': record(150), 'phrase:p': record(phraseClock) });
      arrive(context);
      const { 'unmatched:e': alias, 'phrase:p': phrase } = context.state.progress;
      assert.deepEqual(
        [alias.mergedToPhraseId, alias.reviewStage, phrase.reviewStage],
        ['p', undefined, stage],
      );
    }
  }
});

test('later settings are taken, except an unsent shortcut order, and an old font scale is written back', () => {
  const state = defaultState();
  const ownOrder = state.settings.homeShortcutOrder.toReversed();
  Object.assign(state.settings, {
    updatedAt: 100,
    homeShortcutOrder: ownOrder,
    homeShortcutOrderPending: 100,
  });
  const remote = { updated_at: iso(200), selected_book_code: 'cet4_2025', review_history_days: null };
  mergeRemoteSettings(state, { ...remote, font_scale_version: 2, home_shortcut_order: ['quick'] });
  assert.deepEqual([state.library.selectedBookCode, state.settings.reviewHistoryDays], ['cet4', 0]);
  assert.deepEqual(state.settings.homeShortcutOrder, ownOrder);
  assert.ok(state.pendingSync.settingsDirty > 200);

  const older = defaultState();
  mergeRemoteSettings(older, { ...remote, font_scale_version: 1, study_font_level: 1 });
  assert.equal(older.settings.studyFontLevel, 2);
  assert.ok(older.pendingSync.settingsDirty > 200);
});
