import assert from 'node:assert/strict';

const TITLE = '生成';
const SENTENCE = 'We are going to the harbour.';
const blank = { ipa_uk: '', ipa_us: '', review_note: '' };

function entry(lemma, { meaning = '词', sentence, ...more } = {}) {
  const examples = sentence ? [{ sentence_en: sentence, sentence_zh: '句子', review_note: '' }] : [];
  const senses = [{ part_of_speech: 'n.', meaning_zh: meaning, examples, ...blank }];
  return {
    lemma,
    display: lemma,
    lexical_type: 'word',
    forms_in_material: [],
    senses,
    phrases: [],
    ...blank,
    ...more,
  };
}

const batch = (entries, exhausted = false) => ({
  json: { schema: 'lumaquill.personal-vocabulary.v1', title: TITLE, entries, exhausted },
});
const words = (prefix, count) => [...'abcdefghij'].slice(0, count).map((letter) => entry(prefix + letter));
const inputOf = ({ text }) => JSON.parse(text.split('input = ')[1]);
const misshapen = entry('quay', { level: 'B2' });

/** A row in which the model gives these answers. */
function generating(does, args, answers, expected) {
  const attachments = [{ id: 'file', name: 'a.txt', kind: 'document', content: SENTENCE }];
  return {
    tool: 'generate_wordbook',
    does,
    before: ({ provider }) => provider.reply(...answers),
    args: { title: TITLE, instructions: '港口', ...args },
    context: { attachments },
    ...expected,
  };
}
const fromFile = { attachmentIds: ['file'] };
const mismatch = { fails: 'GENERATION_SOURCE_MISMATCH' };
const invented = batch([entry('harbour', { sentence: 'A fine harbour.' })], true);
const resumed = { context: { operationId: '7b0f4c52-51f0-4d0e-9a53-0c1a54e7d001' } };

export default [
  generating(
    'stops when the provider fails',
    { quantity: 25 },
    [batch(words('ka', 10)), { status: 400, body: {} }],
    {
      ...resumed,
      fails: 'PROVIDER_UNAVAILABLE',
    },
  ),
  generating(
    'goes on from there in batches of ten',
    { quantity: 25 },
    [batch(words('ke', 10)), batch(words('ki', 5))],
    {
      ...resumed,
      gives: { itemCount: 25, generationBatches: 3, quantitySatisfied: true },
      then: (_, { provider }) =>
        assert.deepEqual(
          provider.requests.slice(-2).map((asked) => inputOf(asked).quantity),
          [10, 5],
        ),
    },
  ),
  generating(
    'stops at a batch that adds nothing',
    { quantity: 4 },
    [batch(words('ka', 2)), batch(words('ka', 2))],
    {
      fails: 'GENERATION_QUANTITY_INCOMPLETE',
    },
  ),
  generating(
    'has only the misshapen entry repaired',
    { quantity: 2 },
    [batch([misshapen, entry('pier')]), batch([entry('quay')])],
    {
      then: ({ preview }) =>
        assert.deepEqual(
          preview.map(({ word }) => word),
          ['quay', 'pier'],
        ),
    },
  ),
  generating(
    'has an answer that is not JSON repaired once, shown what it wrote',
    { quantity: 1 },
    ['Here are your words: quay', batch([entry('quay')])],
    {
      then: ({ preview }, { provider }) => {
        const repair = inputOf(provider.requests.at(-1));
        assert.deepEqual(
          [repair.invalidJsonExcerpt, repair.quantity, preview.map(({ word }) => word)],
          ['Here are your words: quay', 1, ['quay']],
        );
      },
    },
  ),
  generating(
    'refuses a repair that changes a meaning',
    { quantity: 1 },
    [batch([misshapen]), batch([entry('quay', { meaning: '别的' })])],
    {
      fails: 'GENERATION_REPAIR_CHANGED_CONTENT',
    },
  ),
  generating(
    'reads a material again until it is exhausted',
    fromFile,
    [
      batch([entry('harbour', { sentence: SENTENCE })]),
      batch([entry('go', { forms_in_material: ['going'] })], true),
    ],
    { gives: { itemCount: 2, sourceSegments: 1, generationBatches: 2 } },
  ),
  generating('finds no word inside a longer one', fromFile, [batch([entry('go')], true)], mismatch),
  generating('refuses an invented example', fromFile, [invented], mismatch),
  generating(
    'takes one where that is allowed',
    { ...fromFile, allowSupplementaryExamples: true },
    [invented],
    {
      gives: { totalExamples: 1 },
    },
  ),
  generating('saves what it has generated', { quantity: 3 }, [batch(words('ko', 3))], {
    tool: 'create_wordbook',
    gives: { summary: `已保存《${TITLE}》，共3个词条` },
  }),
];
