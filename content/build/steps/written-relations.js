import { unique } from '../collections.js';
import { ContentError } from '../content-error.js';
import { FormIndex } from '../lexicon/forms.js';
import { isStudyWord, readWords } from '../lexicon/model.js';
import { listFiles } from '../readers.js';
import { readConfusions } from '../relations/confusions.js';
import { readRoots } from '../relations/roots.js';
import { readSynonyms } from '../relations/synonyms.js';

const FOLDER = 'content/relations';

/**
 * The files of one kind, such as every `synonyms*.txt`, so that several writers can each keep a file.
 * @param {string} kind
 */
const filesOf = (kind) =>
  listFiles(FOLDER, '.txt').filter((name) => new RegExp(`/${kind}[^/]*\\.txt$`).test(name));

/** @returns {Map<string, import('../relations/synonyms.js').SynonymGroup[]>} */
function readAllSynonyms() {
  /** @type {Map<string, import('../relations/synonyms.js').SynonymGroup[]>} */
  const all = new Map();
  for (const file of filesOf('synonyms')) {
    for (const [word, groups] of readSynonyms(file)) all.set(word, [...(all.get(word) ?? []), ...groups]);
  }
  return all;
}

/** @type {import('../runner.js').Step} */
export default {
  inputs: [FOLDER],
  needs: ['words'],
  run(context) {
    const lexicon = readWords(context).words;
    const bookWords = new Map(lexicon.filter(isStudyWord).map((word) => [word.key, word]));
    /** @param {string} spelling */
    const sensesOf = (spelling) => bookWords.get(spelling)?.senses.flatMap((group) => group.glosses);
    const roots = readRoots(filesOf('roots'), `${FOLDER}/affixes.tsv`, sensesOf);
    const synonyms = readAllSynonyms();
    const confusions = readConfusions(FOLDER);
    const words = unique([...roots.keys(), ...synonyms.keys(), ...confusions.keys()]);

    const forms = new FormIndex(lexicon);
    const unknown = words.filter((word) => forms.wordsFor(word).length === 0);
    if (unknown.length > 0) throw new ContentError(FOLDER, 0, `not in the lexicon: ${unknown.join(', ')}`);

    context.writeJson(
      'work/written-relations.json',
      words.map((word) => ({
        word,
        roots: roots.get(word),
        synonyms: synonyms.get(word),
        confusions: confusions.get(word),
      })),
    );
    context.log(
      `roots for ${roots.size} words, synonym distinctions for ${synonyms.size}, confusable words for ` +
        `${confusions.size}`,
    );
  },
};
