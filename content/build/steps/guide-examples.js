import { ContentError } from '../content-error.js';
import { FormIndex } from '../lexicon/forms.js';
import { readWords } from '../lexicon/model.js';
import { readTsv } from '../readers.js';

/** Sentences for the teaching guide alone: for a word that has none, or for a second sense worth teaching. */
const SOURCE_FILE = 'content/guide-examples.tsv';
const SOURCE_LABEL = '澜羽补充例句';

/** @type {import('../runner.js').Step} */
export default {
  inputs: [SOURCE_FILE],
  needs: ['words'],
  run(context) {
    const forms = new FormIndex(readWords(context).words);
    const rows = readTsv(SOURCE_FILE, ['word', 'english', 'chinese', 'focus', 'use']);
    const entries = rows.map(({ word, english, chinese, focus, use, file, line }) => {
      if (!forms.occursIn(english, word))
        throw new ContentError(file, line, `the sentence does not use "${word}"`);
      if (!['append', 'replace'].includes(use))
        throw new ContentError(file, line, 'say "append" or "replace"');
      return [
        word,
        { english, chinese, source_label: SOURCE_LABEL, meaning_focus: focus, append: use === 'append' },
      ];
    });
    const data = { schemaVersion: 1, entries: Object.fromEntries(entries) };
    context.write(
      'pwa/coaching-guide-examples.js',
      `globalThis.LumaquillCoachingGuideExamples = ${JSON.stringify(data)};\n`,
    );
  },
};
