import { groupBy } from '../collections.js';
import { contentVersion, sha256 } from '../digest.js';
import { CONFUSIONS_FILE, findConfusions } from '../lexicon/confusions.js';
import { isStudyWord, readWords } from '../lexicon/model.js';

/** @type {import('../runner.js').Step} */
export default {
  needs: ['words'],
  run(context) {
    const confusions = findConfusions(readWords(context).words.filter(isStudyWord), []);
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
