import { EASY_CONFUSIONS_FILE, readConfusionGroups } from '../courses/easy-confusions.js';
import { knownWords } from '../courses/known-words.js';
import { SourceNode } from '../courses/source.js';
import { contentVersion } from '../digest.js';
import { listFiles } from '../readers.js';

const SOURCE_FOLDER = 'content/confusions';

/** @type {import('../runner.js').Step} */
export default {
  inputs: [SOURCE_FOLDER],
  needs: ['words'],
  run(context) {
    const sources = listFiles(SOURCE_FOLDER, '.yaml').map(SourceNode.read);
    const groups = readConfusionGroups(sources, knownWords(context));
    context.writeJson(EASY_CONFUSIONS_FILE, {
      version: contentVersion('easy-confusions', groups),
      name: '易错辨析',
      description: '澜羽自编的易混词语境选择题，每个词至少考查一次。',
      ui_recommendation: '先作答，再显示解析和本组词的区别。',
      groups,
    });
  },
};
