import { unique } from '../collections.js';
import { ContentError } from '../content-error.js';
import { FormIndex } from '../lexicon/forms.js';
import { readWords } from '../lexicon/model.js';
import { readRoots } from '../relations/roots.js';
import { readSynonyms } from '../relations/synonyms.js';

const FOLDER = 'content/relations';

/** @type {import('../runner.js').Step} */
export default {
  inputs: [FOLDER],
  needs: ['words'],
  run(context) {
    const roots = readRoots(`${FOLDER}/roots.txt`, `${FOLDER}/affixes.tsv`);
    const synonyms = readSynonyms(`${FOLDER}/synonyms.txt`);
    const words = unique([...roots.keys(), ...synonyms.keys()]);

    const forms = new FormIndex(readWords(context).words);
    const unknown = words.filter((word) => forms.wordsFor(word).length === 0);
    if (unknown.length > 0) throw new ContentError(FOLDER, 0, `not in the lexicon: ${unknown.join(', ')}`);

    context.writeJson(
      'work/written-relations.json',
      words.map((word) => ({ word, roots: roots.get(word), synonyms: synonyms.get(word) })),
    );
    context.log(`roots for ${roots.size} words, synonym distinctions for ${synonyms.size}`);
  },
};
