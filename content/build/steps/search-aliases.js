// Chinese words that find an entry of the loaded book although its meaning does not contain them.
import { uniqueBy } from '../collections.js';
import { ContentError } from '../content-error.js';
import { isStudyWord, readPhrases, readWords } from '../lexicon/model.js';
import { glossTermsOf } from '../lexicon/senses.js';
import { hasChinese, normalize } from '../lexicon/text.js';
import { readTsv } from '../readers.js';

const COLLOQUIAL_TABLE = 'content/lexicon/colloquial-aliases.tsv';
const WEIGHTS = { colloquial: 0.95, synonym: 0.91 };
const SYNONYMS_PER_WORD = 2;
const SEARCHABLE_TERM_PATTERN = /^\p{Script=Han}{2,4}$/u;

/** @param {import('../lexicon/model.js').Word} word */
function synonymRows(word) {
  return [...glossTermsOf(word.senses), ...word.searchGlosses]
    .filter((term) => SEARCHABLE_TERM_PATTERN.test(term) && !word.meaning.includes(term))
    .slice(0, SYNONYMS_PER_WORD)
    .map((term) => [term, 'word', word.key, WEIGHTS.synonym, 'synonym']);
}

/** @type {import('../runner.js').Step} */
export default {
  inputs: [COLLOQUIAL_TABLE],
  needs: ['words', 'phrases'],
  run(context) {
    const words = readWords(context).words.filter(isStudyWord);
    const targets = new Map(words.map((word) => [word.key, ['word', word.key]]));
    for (const phrase of readPhrases(context).phrases) targets.set(phrase.normalized, ['phrase', phrase.key]);
    const colloquial = readTsv(COLLOQUIAL_TABLE, ['alias', 'entries']).flatMap(
      ({ alias, entries, file, line }) =>
        entries.split('|').map((entry) => {
          const target = targets.get(normalize(entry));
          if (!hasChinese(alias)) throw new ContentError(file, line, 'the alias is not Chinese');
          if (!target) throw new ContentError(file, line, `no book holds "${entry}"`);
          return [alias, ...target, WEIGHTS.colloquial, 'colloquial'];
        }),
    );
    const rows = uniqueBy([...colloquial, ...words.flatMap(synonymRows)], (row) => row.slice(0, 3).join('|'));
    context.writeJson('pwa/dictionary_search_alias_index.json', { schema_version: 1, entries: rows });
  },
};
