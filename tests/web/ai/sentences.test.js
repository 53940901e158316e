import assert from 'node:assert/strict';
import { test } from 'node:test';

import { splitParagraphs, splitSentences } from '../../../web/lib/sentences.js';
import cases from '../../support/sentence-cases.json' with { type: 'json' };

test('the page cuts texts as the gateway does', () => {
  for (const { text, language, expected } of cases.sentences) {
    assert.deepEqual(splitSentences(text, language), expected);
  }
  for (const { text, lineBreaks, expected } of cases.paragraphs) {
    assert.deepEqual(splitParagraphs(text, { lineBreaks }), expected);
  }
});

test('without a segmenter, abbreviations and initials still end no sentence', (t) => {
  const { Segmenter } = Intl;
  t.after(() => (Intl.Segmenter = Segmenter));
  Intl.Segmenter = undefined;
  assert.deepEqual(splitSentences('Mr. J. Li vs. me, etc. won?! "Yes." 好。Rest'), [
    'Mr. J. Li vs. me, etc. won?!',
    '"Yes."',
    '好。',
    'Rest',
  ]);
});
