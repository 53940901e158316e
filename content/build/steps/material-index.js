import { uniqueBy } from '../collections.js';
import { contentVersion, sha256 } from '../digest.js';
import { isStudyWord, readPhrases, readWords } from '../lexicon/model.js';
import { GLOSS_SEPARATOR } from '../lexicon/senses.js';

/** @typedef {import('../lexicon/model.js').Word} Word */

const VARIANT_CONFIDENCE = 0.9;

/** @param {Word} word */
function wordRow(word) {
  const meaning = word.meaning.replaceAll('\n', GLOSS_SEPARATOR);
  return [word.key, word.lemma, meaning, word.ipaUs, word.ipaUk, isStudyWord(word) ? 0 : 1];
}

/**
 * @param {Word[]} words
 * @returns {(string | number)[][]}
 */
function aliasRows(words) {
  const keys = new Set(words.map((word) => word.key));
  const aliases = words.flatMap((word) =>
    [
      ...word.inflections.map(({ text, confidence }) => ({ form: text, stage: 'inflection', confidence })),
      ...word.variants.map((form) => ({ form, stage: 'spelling_variant', confidence: VARIANT_CONFIDENCE })),
    ].map((alias) => ({ ...alias, key: word.key })),
  );
  // The matcher tries the exact word first, so it would never reach an alias that is itself a word.
  const reachable = aliases.filter(({ form }) => !keys.has(form)).sort((a, b) => b.confidence - a.confidence);
  return uniqueBy(reachable, ({ form, key }) => `${form}|${key}`).map(({ form, stage, key, confidence }) => [
    form,
    stage,
    'word',
    key,
    confidence,
  ]);
}

/** @param {unknown} value */
function hashOf(value) {
  return sha256(JSON.stringify(value));
}

/** @type {import('../runner.js').Step} */
export default {
  needs: ['words', 'phrases'],
  run(context) {
    const { words } = readWords(context);
    const { phrases } = readPhrases(context);
    const official = words.filter(isStudyWord);
    const searchOnly = words.filter((word) => !isStudyWord(word));
    const rows = {
      w: words.map(wordRow),
      p: phrases.map((phrase) => [phrase.normalized, phrase.display, phrase.key, phrase.meaning]),
      a: aliasRows(words),
    };
    context.writeJson('pwa/material_match_index.json', {
      schema_version: 2,
      content_version: contentVersion('material', rows),
      source_hashes: {
        words: hashOf(official.map((word) => word.key)),
        word_senses: hashOf(official.map((word) => word.meaning)),
        phrases: hashOf(phrases.map((phrase) => phrase.normalized)),
        phrase_senses: hashOf(phrases.map((phrase) => phrase.meaning)),
        aliases: hashOf(rows.a),
        search_words: hashOf(searchOnly.map(wordRow)),
      },
      counts: {
        words: words.length,
        official_words: official.length,
        search_words: searchOnly.length,
        phrases: phrases.length,
        aliases: rows.a.length,
      },
      ...rows,
    });
  },
};
