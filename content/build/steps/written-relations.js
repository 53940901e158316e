import { unique } from '../collections.js';
import { ContentError } from '../content-error.js';
import { FormIndex } from '../lexicon/forms.js';
import { readWords } from '../lexicon/model.js';
import { listFiles } from '../readers.js';
import { readConfusions } from '../relations/confusions.js';
import { readRoots } from '../relations/roots.js';
import { readSynonyms } from '../relations/synonyms.js';

const FOLDER = 'content/relations';

/**
 * The groups of every `synonyms*.txt`, so that several writers can each keep a file.
 * @returns {Map<string, import('../relations/synonyms.js').SynonymGroup[]>}
 */
function readAllSynonyms() {
  /** @type {Map<string, import('../relations/synonyms.js').SynonymGroup[]>} */
  const all = new Map();
  for (const file of listFiles(FOLDER, '.txt').filter((name) => /\/synonyms[^/]*\.txt$/.test(name))) {
    for (const [word, groups] of readSynonyms(file)) all.set(word, [...(all.get(word) ?? []), ...groups]);
  }
  return all;
}

/** @type {import('../runner.js').Step} */
export default {
  inputs: [FOLDER],
  needs: ['words'],
  run(context) {
    const roots = readRoots(`${FOLDER}/roots.txt`, `${FOLDER}/affixes.tsv`);
    const synonyms = readAllSynonyms();
    const confusions = readConfusions(FOLDER);
    const words = unique([...roots.keys(), ...synonyms.keys(), ...confusions.keys()]);

    const forms = new FormIndex(readWords(context).words);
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
