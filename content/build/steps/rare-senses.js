import { unique } from '../collections.js';
import { contentVersion } from '../digest.js';
import { FormIndex } from '../lexicon/forms.js';
import { readWords } from '../lexicon/model.js';
import { RARE_SENSES_FOLDER, readRareSenses } from '../lexicon/rare-senses.js';
import { GLOSS_SEPARATOR, glossTerm, partOfSpeechOf } from '../lexicon/senses.js';
import { wordsOf } from '../lexicon/text.js';
import { errorAt } from '../outline.js';

/** @typedef {import('../lexicon/rare-senses.js').RareSense} RareSense */

const PROVENANCE = '释义与例句由澜羽编写，不取自任何试卷或出版物。';

/** @param {RareSense} sense */
function senseKeyOf({ word, rare }) {
  return `${word}:rare:${partOfSpeechOf(rare.label)}`;
}

/** @param {RareSense} sense */
function meaningOf({ rare }) {
  return rare.glosses.join(GLOSS_SEPARATOR);
}

/**
 * A dictionary gives "得出" where the rare sense says "得出（结论）"; without this both would be shown.
 * @param {RareSense} sense
 */
function replacedGlosses({ rare }) {
  return unique(rare.glosses.flatMap((gloss) => glossTerm(gloss).split(',')));
}

/** @param {RareSense} sense */
function wordRecord(sense) {
  const rare = {
    sense_key: senseKeyOf(sense),
    part_of_speech: partOfSpeechOf(sense.rare.label),
    pos_label: `${sense.rare.label}.`,
    meaning: meaningOf(sense),
    replaces: replacedGlosses(sense),
    source: { book_slug: sense.bookCode, source_order: sense.position, sense_order: 1 },
  };
  return { rare: [rare], ignored_sense_keys: [] };
}

/** @param {RareSense} sense */
function lookupPairs({ familiar, rare }) {
  return [...familiar, rare].map(({ label, glosses }) => [
    partOfSpeechOf(label),
    glosses.join(GLOSS_SEPARATOR),
  ]);
}

/**
 * @param {RareSense} sense
 * @param {FormIndex} forms
 */
function exampleMaterials(sense, forms) {
  const targetForm = wordsOf(sense.english).find((token) => forms.isFormOf(token, sense.word));
  if (!targetForm) throw errorAt(sense, `the example does not use "${sense.word}"`);
  const example = {
    id: `${senseKeyOf(sense)}:example`,
    english: sense.english,
    chinese: sense.chinese,
    source_kind: 'book',
    source_label: '熟词僻义例句',
    source_page: null,
    printed_page: null,
    sense_key: senseKeyOf(sense),
    meaning_focus: meaningOf(sense),
    target_form: targetForm,
    review_status: 'accepted_auto',
    source_ref: 'lumaquill',
  };
  return { examples: [example], distinctions: [] };
}

/**
 * @param {string} name
 * @param {unknown} value
 */
function dataScript(name, value) {
  return `globalThis.${name} = ${JSON.stringify(value)};\n`;
}

/** @type {import('../runner.js').Step} */
export default {
  inputs: [RARE_SENSES_FOLDER],
  needs: ['words'],
  run(context) {
    const senses = readRareSenses();
    const forms = new FormIndex(readWords(context).words);
    /** @param {(sense: RareSense) => unknown} describe */
    const byWord = (describe) => Object.fromEntries(senses.map((sense) => [sense.word, describe(sense)]));
    const version = contentVersion('rare', senses);

    const meanings = {
      schema_version: 1,
      content_version: version,
      policy: '僻义排在常用释义之前，并取代与之重复的释义。',
      review: PROVENANCE,
      source_counts: { words: senses.length, rare_senses: senses.length },
      words: byWord(wordRecord),
    };
    context.write('pwa/rare-meanings-data.js', dataScript('LumaquillRareMeaningsData', meanings));
    context.write('pwa/lookup-senses.js', dataScript('LumaquillLookupSenses', byWord(lookupPairs)));
    context.writeJson('pwa/postgrad-rare-examples.json', {
      schema_version: 1,
      book_code: 'postgrad_rare',
      book_title: '考研熟词僻义',
      content_version: version,
      metadata: { source: PROVENANCE },
      words: byWord((sense) => exampleMaterials(sense, forms)),
      phrases: {},
    });
  },
};
