// How an entry made from a table is filled in from the dictionary.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { enrichedEntries } from '../../../web/assistant/tools/authoring/table-entries.js';

const entry = (lemma, lexical_type = 'word') => ({
  lemma,
  display: lemma,
  lexical_type,
  ipa_uk: '',
  ipa_us: '',
  forms_in_material: [],
  senses: [{ part_of_speech: '', meaning_zh: '词', examples: [] }],
  phrases: [],
});

test('a word that lacks either phonetic has it looked up, and keeps the one it has', async () => {
  const words = [{ word_id: 'w-go', lemma: 'go', ipa_uk: '', ipa_us: 'ɡoʊ' }];
  const looked = [];
  const services = {
    async lookupLocalPhonetics(word) {
      looked.push(word);
      return { go: { ipa_uk: 'ɡəʊ', ipa_us: 'ɡo' }, tea: { ipa_uk: 'tiː', ipa_us: 'ti' } }[word];
    },
  };
  const call = {
    options: {},
    cloud: {
      getLearningItemsByIds: async () => ({ words }),
      getWordStudyDetails: async () => ({ examples: [], phrases: [] }),
    },
  };
  const items = [
    { completeEntry: entry('go'), matchedWordId: 'w-go' },
    { completeEntry: entry('tea') },
    { completeEntry: entry('look up', 'phrase') },
  ];
  const entries = await enrichedEntries(services, call, items, {});
  assert.deepEqual(
    entries.map(({ ipa_uk, ipa_us }) => [ipa_uk, ipa_us]),
    [
      ['ɡəʊ', 'ɡoʊ'],
      ['tiː', 'ti'],
      ['', ''],
    ],
  );
  assert.deepEqual(looked, ['go', 'tea']);
});
