// The rules of the app's actions that need no page. The actions themselves are in tests/e2e/assistant.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { dictationExporter } from '../../../web/assistant/actions/export-dictation.js';
import { createMemories } from '../../../web/assistant/actions/memories.js';
import { recordsFile } from '../../../web/assistant/actions/records-file.js';
import { beginWork } from '../../../web/assistant/guard.js';

test('a memory with a known key is replaced in place, and the thirty-first pushes out the oldest', () => {
  const full = { getItem: () => null, setItem: () => assert.fail('the storage is full') };
  const { manageMemory, getPreferences } = createMemories(full);
  const remember = (key, content) => manageMemory({ action: 'remember', key, content }, { owner: 'a' });
  for (let number = 1; number <= 31; number += 1) remember(`k${number}`, `m${number}`);
  remember('K2', 'changed');

  const contents = getPreferences('a').map(({ content }) => content);
  assert.deepEqual([contents.length, contents[0], contents.at(-1)], [30, 'm31', 'changed']);
  assert.deepEqual(getPreferences('b'), []);
});

function weekOf(changes) {
  const records = {
    progress: { words: [], phrases: [], unmatched: [] },
    events: { word: [], phrase: [], unmatched: [], ...changes.events },
    activity: changes.activity ?? [],
    settings: null,
  };
  return recordsFile(records, { ownerId: 'a', period: 'week', now: new Date(2026, 2, 20, 2).getTime() });
}

test('a week of records is seven study days, each beginning at 04:00', () => {
  const answerAt = (hour) => ({ user_id: 'a', created_at: new Date(2026, 2, 13, hour).toISOString() });
  const day = (study_date) => ({ ...answerAt(12), study_date, study_seconds: 5 });
  const file = weekOf({
    events: { word: [answerAt(3), answerAt(4)] },
    activity: [day('2026-03-12'), day('2026-03-13')],
  });
  assert.deepEqual([file.events.word, file.activity], [[answerAt(4)], [day('2026-03-13')]]);
});

test('a row of another user fails the whole file, however old it is', () => {
  const events = { phrase: [{ user_id: 'b', created_at: '2020-01-01T00:00:00Z' }] };
  assert.throws(() => weekOf({ events }), { code: 'ASSISTANT_RECORD_SCOPE_MISMATCH' });
});

test('an action ends at the first answer that arrives for another account', async () => {
  let owner = 'a';
  const app = { getOwnerId: () => owner, isSessionIdentityCurrent: () => true };
  const context = { identity: { userId: 'a' }, signal: new AbortController().signal, isCurrent: () => true };
  const { settled } = beginWork(app, context, () => new Error('stale'));
  assert.equal(await settled('first'), 'first');
  const late = settled(Promise.resolve('second'));
  owner = 'b';
  await assert.rejects(late, /stale/);
});

test('a dictation export names the value that the export page cannot take, before it reads anything', async () => {
  const refusals = [
    [{ format: 'docx' }, '导出格式或默写方向无效'],
    [{ direction: 'both' }, '导出格式或默写方向无效'],
    [{ scope: 'yesterday' }, '词汇范围无效'],
    [{ answerPolicy: 'later' }, '答案开放方式无效'],
    [{ outputMode: 'paper' }, '试卷类型无效'],
    [{ historySource: 'old' }, '历史词汇类型无效'],
  ];
  // An app with nothing in it: any read would throw a type error instead.
  const exportDictation = dictationExporter(/** @type {any} */ ({}), () => []);
  for (const [args, message] of refusals)
    await assert.rejects(exportDictation(args, /** @type {any} */ ({})), {
      code: 'INVALID_ARGUMENTS',
      message,
    });
});
