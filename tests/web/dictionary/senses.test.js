import assert from 'node:assert/strict';
import { test } from 'node:test';

import rareMeanings from '../../../web/dictionary/senses/rare-meanings.js';
import * as relations from '../../../web/dictionary/senses/word-relations.js';

const RARE_LINE = 'n. 僻：学者，大学教师';
const rareSense = { part_of_speech: 'noun', pos_label: 'n.', meaning: '学者，大学教师', replaces: ['学究'] };
const senses = rareMeanings.create(
  { words: { academic: { rare: [rareSense], ignored_sense_keys: ['academic:noun'] } } },
  {
    academic: [
      ['adjective+adverb', '学术的'],
      ['noun', '学者'],
    ],
  },
);
const academic = { word: ' Academic ' };

test('rare senses come first, and no sense is said twice for one part of speech', () => {
  const cases = [
    ['n. 学者；大学教师', []],
    ['n. 学究；院士', ['n. 院士']],
    ['adj. 学究；学术的', ['adj. 学究；学术的']],
    ['n. 僻：旧的说法\nadj. 学术的', ['adj. 学术的']],
    ['学术的，学者，理论的\nadj. 学术的', ['理论的', 'adj. 学术的']],
    ['vt. 研究\nvi. 研究\nn./v. 研究', ['vt. 研究', 'n./v. 研究']],
    ['adj. (学者，教师)专有的', ['adj. (学者，教师)专有的']],
  ];
  for (const [source, ordinary] of cases) {
    const merged = senses.meaningOf(academic, source);
    assert.equal(merged, [RARE_LINE, ...ordinary].join('\n'), source);
    assert.equal(senses.meaningOf(academic, merged), merged, `merging ${source} again`);
  }
  const details = [{ sense_key: 'academic:noun' }, { sense_key: 'academic:adjective' }];
  assert.deepEqual(senses.detailSenses(academic, details), [details[1]]);
});

test("a learner's own wording and a book's verbatim one are left alone", () => {
  const marks = [
    { userEntryId: 'e' },
    { userWordbookId: 'b' },
    { completeEntry: {} },
    { sourceMeaningOnly: true },
  ];
  for (const mark of [...marks, { contentType: 'phrase' }, { word: 'constructor' }]) {
    assert.equal(senses.meaningOf({ ...academic, ...mark }, '学者'), '学者', JSON.stringify(mark));
  }

  const hit = { content_type: 'word', result_key: 'pack:word:academic', display_text: 'Academic' };
  assert.equal(senses.lookupMeaning(hit), `${RARE_LINE}\nadj./adv. 学术的`);
  assert.equal(senses.lookupMeaning({ ...hit, result_key: 'user:e' }), '');
  assert.equal(senses.lookupMeaning({ ...hit, local_item: { userWordbookId: 'b' } }), '');
});

const entry = (word, more) => ({ word, reviewStatus: 'agent_checked', synonyms: [], ...more });
const fileOf = (...entries) => ({ schemaVersion: '1.0', entries });

test('one faulty entry refuses the whole relations file', () => {
  const faulty = [
    entry('Able'),
    entry(' '),
    entry('b', { reviewStatus: 'draft' }),
    entry('b', { synonyms: null }),
  ];
  for (const bad of faulty) {
    assert.throws(() => relations.normalizeData(fileOf(entry('able'), bad)), /词条资料格式无效/);
  }
});

test('without a worker the relations are read on the page, and a failed read is tried again', async (t) => {
  const answers = [new Response('', { status: 404 }), Response.json(fileOf(entry('Able')))];
  t.mock.method(globalThis, 'fetch', async () => answers.shift());

  await assert.rejects(relations.load(), /词条资料读取失败（404）/);
  const data = await relations.load();
  assert.equal(await relations.load(), data);
  assert.equal(relations.getEntry(data, { word: 'ABLE' }).word, 'able');
  assert.equal(relations.getEntry(data, { word: 'able', userEntryId: 'e' }), null);
});

test('the lessons that an entry names come before those that use the word, each once', () => {
  const lesson = (id, from, to) => ({ id, title: id, examples: [{ from, to }] });
  const items = [
    lesson('un', 'Ability', 'inability'),
    lesson('ity', 'able', 'ability'),
    lesson('x', 'abilitys', ''),
  ];
  const lessonRefs = ['gone', 'ity'].map((itemId) => ({ categoryId: 'c', itemId }));
  const topics = relations.topicsFor({ categories: [{ id: 'c', items }] }, 'ability', {
    roots: { lessonRefs },
  });
  assert.deepEqual(
    topics.map(({ itemId }) => itemId),
    ['ity', 'un'],
  );
});
