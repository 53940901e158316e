import { indexBy } from '../collections.js';
import { contentVersion } from '../digest.js';
import { findDerivations, findFamilies } from '../lexicon/families.js';
import { chooseHeadwords, readMeanings } from '../lexicon/headwords.js';
import { inflect, readHandWrittenForms } from '../lexicon/inflections.js';
import { WORDS_FILE } from '../lexicon/model.js';
import { pronounce } from '../lexicon/pronunciations.js';
import { buildRareSenseBooks, RARE_SENSES_FOLDER } from '../lexicon/rare-senses.js';
import { formatMeaning, glossTermsOf, partOfSpeechOf } from '../lexicon/senses.js';
import { SOURCE_FILE } from '../lexicon/source-entries.js';
import { findVariants } from '../lexicon/variants.js';
import { buildWordBooks } from '../lexicon/word-books.js';
import { readWordNetEntries } from '../lexicon/wordnet.js';

/** @typedef {import('../lexicon/headwords.js').Headword} Headword */

const TABLES = {
  meanings: 'content/lexicon/meanings',
  corrections: 'content/lexicon/corrections.tsv',
  inflections: 'content/lexicon/inflections.tsv',
  pronunciations: 'content/lexicon/pronunciations.tsv',
  books: 'content/lexicon/word-books.tsv',
  rareSenses: RARE_SENSES_FOLDER,
};

/**
 * Adds what each word has to do with the others.
 * @param {Headword[]} headwords
 * @param {Map<string, import('../lexicon/wordnet.js').WordNetEntry>} wordNet
 */
function relate(headwords, wordNet) {
  const variants = findVariants(new Map(headwords.map((word) => [word.key, word])), wordNet);
  const words = headwords.map((word) => ({
    ...word,
    partsOfSpeech: word.brief.map((group) => partOfSpeechOf(group.label)),
    variants: variants.get(word.key) ?? [],
  }));
  const derivations = findDerivations(new Map(words.map((word) => [word.key, word])), wordNet);
  const families = findFamilies(derivations);
  return words.map((word) => ({
    ...word,
    derivations: derivations.get(word.key) ?? [],
    family: families.get(word.key) ?? word.key,
    antonyms: wordNet.get(word.key)?.antonyms.filter((key) => families.has(key)) ?? [],
  }));
}

/** @param {Headword} word */
function unshownGlosses(word) {
  const shown = glossTermsOf(word.senses);
  return glossTermsOf(word.sourceSenses).filter((term) => !shown.includes(term));
}

/** @type {import('../runner.js').Step} */
export default {
  inputs: Object.values(TABLES),
  needs: ['source-entries', 'wordnet'],
  run(context) {
    const source = /** @type {import('../lexicon/source-entries.js').Source} */ (
      context.readJson(SOURCE_FILE)
    );
    const wordNet = readWordNetEntries(context);
    const { headwords, withoutMeaning } = chooseHeadwords({
      entries: source.entries,
      wordNet,
      meanings: readMeanings(TABLES.meanings),
      correctionsFile: TABLES.corrections,
    });
    if (withoutMeaning.length > 0)
      context.log(`left out for want of a meaning: ${withoutMeaning.join(', ')}`);

    const related = relate(headwords, wordNet);
    const keys = new Set(related.map((word) => word.key));
    const books = [...buildWordBooks(TABLES.books, related), ...buildRareSenseBooks(keys)];
    const booksOf = indexBy(books, (book) => book.keys);
    const forms = readHandWrittenForms(TABLES.inflections, keys);
    const pronunciations = pronounce(related, TABLES.pronunciations);

    /** @type {import('../lexicon/model.js').Word[]} */
    const words = related.map((word, at) => ({
      key: word.key,
      lemma: word.lemma,
      rank: at + 1,
      exams: booksOf.get(word.key)?.map((book) => book.code) ?? [],
      meaning: formatMeaning(word.brief),
      senses: word.senses,
      searchGlosses: unshownGlosses(word),
      ipaUs: pronunciations[at].find(({ accent }) => accent === 'US')?.ipa ?? '',
      ipaUk: pronunciations[at].find(({ accent }) => accent === 'UK')?.ipa ?? '',
      pronunciations: pronunciations[at],
      inflections: inflect(word, forms.get(word.key) ?? []),
      variants: word.variants,
      derivations: word.derivations,
      family: word.family,
      antonyms: word.antonyms,
    }));
    const version = contentVersion('words', [words, books]);
    context.writeJson(WORDS_FILE, { version, sourceSha256: source.sha256, words, books });
  },
};
