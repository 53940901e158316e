import { groupBy } from '../collections.js';
import { readEasyConfusions } from '../courses/easy-confusions.js';
import { contentVersion, sha256 } from '../digest.js';
import { CONFUSIONS_FILE, findConfusions } from '../lexicon/confusions.js';
import { isStudyWord, readWords } from '../lexicon/model.js';

/** @typedef {import('../lexicon/model.js').Word} Word */

/**
 * The pairs written in the word relations as commonly mixed up, each once. Words outside the books are
 * never asked, so they are left out.
 * @param {import('../runner.js').StepContext} context
 * @param {Map<string, Word>} byKey the study words
 * @returns {Word[][]}
 */
function writtenPairs(context, byKey) {
  const written = /** @type {{ word: string, confusions?: { word: string }[] }[]} */ (
    context.readJson('work/written-relations.json')
  );
  return written.flatMap(({ word, confusions = [] }) =>
    confusions
      .filter((other) => word < other.word)
      .flatMap((other) => {
        const [a, b] = [byKey.get(word), byKey.get(other.word)];
        return a && b ? [[a, b]] : [];
      }),
  );
}

/** @type {import('../runner.js').Step} */
export default {
  needs: ['words', 'easy-confusions', 'written-relations'],
  run(context) {
    const words = readWords(context).words.filter(isStudyWord);
    const byKey = new Map(words.map((word) => [word.key, word]));
    const knownGroups = [
      ...readEasyConfusions(context).map((group) => group.words.flatMap(({ word }) => byKey.get(word) ?? [])),
      ...writtenPairs(context, byKey),
    ];
    const confusions = findConfusions(words, knownGroups);
    const targets = [...groupBy(confusions, ({ target }) => target)].map(([target, own]) => [
      target,
      own.map(({ candidate, weight, types, eligible }) => [
        candidate,
        weight,
        types,
        'bidirectional',
        Number(eligible),
      ]),
    ]);
    context.writeJson(CONFUSIONS_FILE, confusions);
    context.writeJson('pwa/confusion_distractor_index.json', {
      version: contentVersion('confusions', confusions),
      sourceSha256: sha256(JSON.stringify(confusions)),
      sourceEdgeCount: confusions.length / 2,
      targetCount: targets.length,
      relationCount: confusions.length,
      eligibleRelationCount: confusions.filter(({ eligible }) => eligible).length,
      tuple: ['candidate', 'base_weight', 'relation_types', 'direction', 'distractor_eligible'],
      targets: Object.fromEntries(targets),
    });
  },
};
