import { hasChinese } from '../lexicon/text.js';
import { firstRepeat } from './source.js';

/** @typedef {import('./source.js').SourceNode} SourceNode */
/** @typedef {{ id: string, type: string, title: string, description: string }} ModuleInfo */
/** @typedef {ReturnType<typeof readModule>} CourseModule */
/** @typedef {ReturnType<typeof readLesson>} Lesson */
/** @typedef {{ from: string, to: string, meaning: string, explanation?: string }} Example */

export const COURSE_FILE = 'pwa/Lumaquill_knowledge_class.json';

const FEWEST_EXAMPLES = 3;
/** @type {Record<string, string>} */
const AFFIX_GROUPS = { high: '高频', extension: '扩展' };
/** @type {Record<string, string>} */
const ROOT_GROUPS = { core: '核心词根', high: '高频词根', extension: '扩展词根' };

/**
 * The spellings that a title names: "-tion / -ion" gives tion and ion.
 * @param {string} title
 * @returns {string[]}
 */
export function spellingsOf(title) {
  return title.match(/[a-z]+/g) ?? [];
}

/**
 * @param {SourceNode} node
 * @param {string[]} spellings
 * @param {string} type
 * @returns {Example[]}
 */
function readAffixExamples(node, spellings, type) {
  return node
    .text()
    .split(/\s+\/\s+/)
    .map((text) => {
      const [from, to, meaning = '', ...surplus] = text.split(/\s+/);
      if (!hasChinese(meaning) || surplus.length) {
        throw node.error(`expected a base, a derived word and its meaning: ${text}`);
      }
      const carriesAffix = spellings.some((affix) =>
        type === 'prefix' ? to === affix + from.toLowerCase() : to.endsWith(affix),
      );
      if (!carriesAffix) throw node.error(`"${to}" is not built with this ${type}`);
      return { from, to, meaning };
    });
}

/**
 * The base of a root example is the longest spelling of the root that the word holds.
 * @param {SourceNode} node
 * @param {string[]} spellings
 * @returns {Example[]}
 */
function readRootExamples(node, spellings) {
  const longestFirst = [...spellings].sort((a, b) => b.length - a.length);
  return node.lines().map((line) => {
    const [head, explanation] = node.cells(line, 2);
    const [to, meaning = ''] = head.split(' ');
    const from = longestFirst.find((spelling) => to.includes(spelling));
    if (!hasChinese(meaning)) throw node.error(`expected a word and its meaning: ${line}`);
    if (!from) throw node.error(`"${to}" does not hold this root`);
    return { from, to, meaning, explanation };
  });
}

/**
 * @param {SourceNode} node
 * @param {ModuleInfo} module
 * @param {(word: string) => boolean} isWord
 */
function readLesson(node, { id: moduleId, type }, isWord) {
  const title = node.key;
  const spellings = spellingsOf(title);
  const isRoot = type === 'root';
  const list = node.child('examples');
  const examples = isRoot ? readRootExamples(list, spellings) : readAffixExamples(list, spellings, type);
  const derived = examples.map(({ to }) => to);
  const unknown = derived.filter((word) => !isWord(word));
  if (unknown.length) throw list.error(`not in the dictionary: ${unknown.join(', ')}`);
  if (examples.length < FEWEST_EXAMPLES || firstRepeat(derived)) {
    throw list.error(`a lesson needs at least ${FEWEST_EXAMPLES} examples, all different`);
  }
  const means = node.child('means');
  const componentMeaning = type === 'suffix' ? means.optionalText() : means.text();
  return {
    // The drills take the letters of an id for affixes, so an id holds no other words.
    id: `${moduleId}_${node.child('id').optionalText() ?? spellings[0]}`,
    title,
    type,
    rule: node.child('rule').text(),
    pattern: isRoot ? `${title} = ${componentMeaning}` : node.child('pattern').text(),
    note: node.child('note').optionalText(),
    examples,
    componentMeaning,
  };
}

/**
 * @param {SourceNode} source
 * @param {ModuleInfo} module
 * @param {(word: string) => boolean} isWord
 */
export function readModule(source, module, isWord) {
  const groups = source.children().map((group) => {
    const title = (module.type === 'root' ? ROOT_GROUPS : AFFIX_GROUPS)[group.key];
    if (!title) throw group.error(`unknown group "${group.key}"`);
    return {
      id: group.key,
      title: module.type === 'root' ? title : `${title}${module.type === 'prefix' ? '前缀' : '后缀'}`,
      lessons: group.children().map((lesson) => readLesson(lesson, module, isWord)),
    };
  });
  const lessons = groups.flatMap((group) => group.lessons);
  const sharedId = firstRepeat(lessons.map(({ id }) => id));
  if (sharedId) throw source.error(`two lessons have the id "${sharedId}"; give one an id of its own`);
  const prompts = lessons.flatMap(({ examples }) =>
    examples.map(({ from, meaning }) => `${from} ${meaning}`),
  );
  const sharedPrompt = firstRepeat(prompts);
  if (sharedPrompt) throw source.error(`the drill prompt "${sharedPrompt}" would have two answers`);
  return { id: module.id, title: module.title, description: module.description, groups };
}

/**
 * For steps that need `word-formation`.
 * @param {import('../runner.js').StepContext} context
 */
export function readCourseModules(context) {
  return /** @type {{ modules: CourseModule[] }} */ (context.readJson(COURSE_FILE)).modules;
}
