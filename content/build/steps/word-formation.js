import { knownWords } from '../courses/known-words.js';
import { SourceNode } from '../courses/source.js';
import { COURSE_FILE, readModule } from '../courses/word-formation.js';

const SOURCE_FOLDER = 'content/word-formation';

/** The page files a module under its own category by the title, so the titles are fixed. */
const MODULES = [
  {
    file: 'noun-suffixes',
    id: 'noun_suffix',
    type: 'suffix',
    title: '名词后缀',
    description: '通过后缀认识常见名词变化。',
  },
  {
    file: 'adjective-suffixes',
    id: 'adjective_suffix',
    type: 'suffix',
    title: '形容词后缀',
    description: '通过后缀判断常见形容词变化。',
  },
  {
    file: 'verb-suffixes',
    id: 'verb_suffix',
    type: 'suffix',
    title: '动词后缀',
    description: '通过后缀把名词和形容词变成动词。',
  },
  {
    file: 'prefixes',
    id: 'prefix',
    type: 'prefix',
    title: '高频前缀',
    description: '从词首变化快速推测词义。',
  },
  { file: 'roots', id: 'root', type: 'root', title: '词根', description: '从词根联想同源词，扩大词汇网络。' },
];

/** @type {import('../runner.js').Step} */
export default {
  inputs: [SOURCE_FOLDER],
  needs: ['words'],
  run(context) {
    const isWord = knownWords(context);
    context.writeJson(COURSE_FILE, {
      schemaVersion: '3.0',
      title: '英语构词规律',
      description: '通过构词规律帮助你识别陌生词。',
      modules: MODULES.map(({ file, ...module }) =>
        readModule(SourceNode.read(`${SOURCE_FOLDER}/${file}.yaml`), module, isWord),
      ),
    });
  },
};
