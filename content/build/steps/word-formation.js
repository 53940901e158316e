import { pathToFileURL } from 'node:url';
import { ContentError } from '../content-error.js';
import { projectPath } from '../paths.js';
import { knownWords } from '../courses/known-words.js';
import { SourceNode } from '../courses/source.js';
import { COURSE_FILE, readModule } from '../courses/word-formation.js';

const SOURCE_FOLDER = 'content/word-formation';
/** The page's drill builder, with what it imports. It is loaded by name, so the page's types stay the page's. */
const PAGE_COURSE = 'web/courses/formation/word-formation.js';
const PAGE_CODE = [
  'web/courses/formation',
  'web/courses/course-files.js',
  'web/lib/values.js',
  'web/lib/errors.js',
];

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
  inputs: [SOURCE_FOLDER, ...PAGE_CODE],
  needs: ['words'],
  async run(context) {
    const { normalizeData } = await import(pathToFileURL(projectPath(PAGE_COURSE)).href);
    const isWord = knownWords(context);
    const course = {
      schemaVersion: '3.0',
      title: '英语构词规律',
      description: '通过构词规律帮助你识别陌生词。',
      modules: MODULES.map(({ file, ...module }) =>
        readModule(SourceNode.read(`${SOURCE_FOLDER}/${file}.yaml`), module, isWord),
      ),
    };
    context.writeJson(COURSE_FILE, { ...course, knownForms: knownForms(course, isWord, normalizeData) });
  },
};

/**
 * The real words among the forms that the page's drills ask about. The page builds its wrong options from
 * the same lessons by the same steps, so with these it avoids every word that the dictionary knows.
 * @param {object} course
 * @param {(word: string) => boolean} isWord
 * @param {(raw: object, isWord?: (word: string) => boolean) => any} normalizeData the page's
 * @returns {string[]}
 */
function knownForms(course, isWord, normalizeData) {
  const asked = new Set();
  normalizeData(course, (word) => isWord(word) && Boolean(asked.add(word)));
  const forms = [...asked].sort();
  const shipped = normalizeData({ ...course, knownForms: forms });
  /** @type {{ quiz: { options: string[], answer: string }[] }[]} */
  const drills = shipped.categories.flatMap((/** @type {any} */ category) => [category, ...category.groups]);
  for (const question of drills.flatMap(({ quiz }) => quiz)) {
    const real = question.options.filter((option) => option !== question.answer && isWord(option));
    if (real.length) throw new ContentError(COURSE_FILE, 0, `real words offered as wrong: ${real}`);
  }
  return forms;
}
