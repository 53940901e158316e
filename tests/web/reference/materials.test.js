import assert from 'node:assert/strict';
import { test } from 'node:test';

import { BOOK_CODE, create, PHRASE_BOOK_CODE } from '../../../web/reference/book-source-materials.js';

const example = (id, changes) => ({
  id,
  english: 'An example.',
  chinese: '一个例子。',
  review_status: 'accepted_auto',
  ...changes,
});

const FILE = {
  schema_version: 1,
  book_code: BOOK_CODE,
  words: {
    Affect: {
      examples: [
        example('a-supplement', { source_label: '补充例句', review_status: 'source_checked' }),
        example('b-automatic', { source_page: 0 }),
        example('c-checked', { review_status: 'source_checked', source_page: 12 }),
        example('d-unreviewed', { review_status: 'pending' }),
        example('e-untranslated', { chinese: ' ' }),
      ],
      distinctions: [
        {
          title: 'affect / effect',
          paragraphs: ['affect 是动词。', ''],
          related_words: ['effect', 'effect'],
        },
        { title: 'empty', paragraphs: [' '] },
        { title: 'refused', paragraphs: ['x'], review_status: 'rejected' },
      ],
    },
  },
  phrases: { 'give up': { examples: [example('')] } },
};

const affect = { word: 'affect', bookCode: BOOK_CODE };
const materialsOf = (fetchData, options) => create({ getContextBookCode: () => '', fetchData, ...options });

test('only reviewed, complete materials are offered, the best first', async () => {
  const materials = materialsOf(async () => FILE);
  const { examples, distinctions } = (await materials.loadFor(affect)).entry;
  assert.deepEqual(
    examples.map(({ id, source_label, source_page }) => [id, source_label, source_page]),
    [
      ['c-checked', '词书例句', 12],
      ['b-automatic', '词书例句', null],
      ['a-supplement', '补充例句', null],
    ],
  );
  assert.deepEqual(
    distinctions.map(({ paragraphs, related_words }) => [paragraphs, related_words]),
    [[['affect 是动词。'], ['effect']]],
  );
  const phrase = { contentType: 'phrase', display: ' Give  Up', bookCode: PHRASE_BOOK_CODE };
  assert.equal(materials.viewFor(phrase).entry.examples[0].id, 'give up:example:1');
});

test('an item has materials only as part of its own book', () => {
  const materials = materialsOf(null, { getContextBookCode: () => BOOK_CODE });
  const cases = [
    [{ word: 'affect' }, 'gaokao'],
    [{ word: 'address', bookCode: 'postgrad_rare_extended' }, 'kaoyan'],
    [{ word: 'affect', bookCode: 'cet4' }, null],
    [{ ...affect, userWordbookId: 'own' }, null],
    [{ ...affect, completeEntry: {} }, null],
    [{ ...affect, contentType: 'phrase' }, null],
  ];
  for (const [item, scope] of cases) assert.equal(materials.examScopeFor(item), scope, JSON.stringify(item));
});

test('a file that is late, damaged or of another book is reported, and read again at the next request', async () => {
  const answers = [new Promise(() => {}), { schema_version: 2 }, { ...FILE, book_code: 'other' }, FILE];
  const materials = materialsOf(async () => answers.shift(), { timeoutMs: 5 });
  for (const message of ['词书资料读取超时', '词书资料格式无效', '词书资料与当前词书不匹配']) {
    const { status, error } = await materials.loadFor(affect);
    assert.deepEqual([status, error], ['error', message]);
  }
  await materials.loadFor(affect);
  assert.equal((await materials.loadFor(affect)).status, 'ready');
});
