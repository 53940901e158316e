// The word-formation course: reading its file, in any of the shapes it has had.
import { unique } from '../../lib/values.js';
import { fetchCourseFile, firstText, listIn, sharedRead } from '../course-files.js';
import { mixedDrill, spellingDrill } from './drills.js';

/** @typedef {Record<string, any>} Raw A record as the file has it. */

export const DATA_URL = 'Lumaquill_knowledge_class.json';

export const DEFAULT_CATEGORIES = Object.freeze([
  { id: 'suffix_noun', title: '名词后缀', description: '通过后缀认识常见名词变化。' },
  { id: 'suffix_adj', title: '形容词后缀', description: '通过后缀判断常见形容词变化。' },
  { id: 'suffix_verb', title: '动词后缀', description: '动词后缀知识点预留。' },
  { id: 'prefix', title: '高频前缀', description: '从词首变化快速推测词义。' },
  { id: 'root', title: '词根', description: '从词根联想同源词，扩大词汇网络。' },
]);

const ROOT = 'root';
const NO_GROUP = 'all';
const ROOT_GROUP_TITLES = new Map([
  ['core', '核心词根'],
  ['high', '高频词根'],
  ['extension', '扩展词根'],
]);
const COURSE_FIELDS = ['schemaVersion', 'title', 'description'];
const NOT_AFFIXES = ['noun', 'verb', 'adjective', 'adj', 'adv', 'variants', 'prefix', 'suffix', 'root'];

export const load = sharedRead(async (force) => {
  const response = await fetchCourseFile(DATA_URL, { force, failure: '构词规律数据读取失败' });
  return normalizeData(await response.json());
});

/**
 * @param {Raw | Raw[]} raw
 * @param {(word: string) => boolean} [isWord] the dictionary, in place of the file's `knownForms`
 * @returns {FormationCourse}
 */
export function normalizeData(raw, isWord) {
  /** @type {Raw} */
  const course = Array.isArray(raw) ? {} : raw;
  // The file lists the real words among the forms that its drills would build, so none is offered as wrong.
  const knownForms = new Set(listIn(course.knownForms).map((word) => String(word).toLowerCase()));
  const isKnown = isWord ?? ((/** @type {string} */ word) => knownForms.has(word));
  return {
    schemaVersion: firstText(course.schemaVersion, '1.0'),
    title: firstText(course.title, '英语构词规律'),
    description: firstText(course.description, '通过构词规律帮助你识别陌生词。'),
    categories: overDefaults(categoriesIn(raw)).map((category, index) =>
      normalizeCategory(category, index, isKnown),
    ),
  };
}

/**
 * @param {Raw | Raw[]} raw
 * @returns {Raw[]}
 */
function categoriesIn(raw) {
  if (Array.isArray(raw)) return listIn(raw);
  const listed = [raw.modules, raw.categories].find(Array.isArray);
  if (listed) return listIn(listed);
  return Object.entries(raw)
    .filter(([key, value]) => Array.isArray(value) && !COURSE_FIELDS.includes(key))
    .map(([title, items]) => ({ title, items }));
}

/**
 * @param {Raw[]} given
 * @returns {Raw[]} the five default categories, filled from the file, then the file's others
 */
function overDefaults(given) {
  const unmatched = [...given];
  const defaults = DEFAULT_CATEGORIES.map((preset) => {
    const at = unmatched.findIndex(({ id, title }) => id === preset.id || title === preset.title);
    const own = at >= 0 ? unmatched.splice(at, 1)[0] : {};
    return { ...preset, ...own, description: firstText(own.description, preset.description) };
  });
  return [...defaults, ...unmatched];
}

/**
 * @param {Raw} raw
 * @param {number} index
 * @param {(word: string) => boolean} isWord
 * @returns {FormationCategory}
 */
function normalizeCategory(raw, index, isWord) {
  const id = firstText(raw.id, `category-${index + 1}`);
  const grouped = listIn(raw.groups).flatMap((group) =>
    listIn(group.lessons).map((lesson) => ({ ...lesson, groupId: group.id, groupTitle: group.title })),
  );
  const items = [...grouped, ...listIn(raw.items ?? raw.lessons)].map((lesson, at) =>
    normalizeLesson(lesson, id, at),
  );
  const groups = unique(items.map(({ groupId }) => groupId)).map((groupId) => {
    const own = items.filter((lesson) => lesson.groupId === groupId);
    return { id: groupId, title: own[0].groupTitle, ...drilled(own, `group-${groupId}`, isWord) };
  });
  return {
    id,
    title: id === ROOT ? '词根' : firstText(raw.title, id),
    description: firstText(raw.description),
    groups,
    quizType: 'mixed_choice',
    ...drilled(items, 'category', isWord),
  };
}

/**
 * @param {FormationLesson[]} items
 * @param {string} scope
 * @param {(word: string) => boolean} isWord
 */
function drilled(items, scope, isWord) {
  const words = items.flatMap(({ examples }) => examples.map(({ to }) => to.toLowerCase()));
  return { items, uniqueWordCount: unique(words).length, quiz: mixedDrill(items, scope, isWord) };
}

/**
 * @param {Raw} raw
 * @param {string} categoryId
 * @param {number} index
 * @returns {FormationLesson}
 */
function normalizeLesson(raw, categoryId, index) {
  const title = firstText(raw.title, '知识点');
  const groupId = firstText(raw.groupId, NO_GROUP);
  const rootGroupTitle = categoryId === ROOT ? ROOT_GROUP_TITLES.get(groupId) : '';
  const lesson = {
    id: firstText(raw.id, `${categoryId}-${index + 1}`),
    title,
    aliases: listIn([raw.aliases].flat()).map(String),
    type: firstText(raw.type, ['prefix', ROOT].includes(categoryId) ? categoryId : 'suffix'),
    rule: firstText(raw.rule, '暂无规则说明'),
    pattern: firstText(raw.pattern),
    note: firstText(raw.note, raw.spellingNote, raw.changeNote),
    groupId,
    groupTitle: firstText(rootGroupTitle, raw.groupTitle, groupId === NO_GROUP ? '全部知识点' : groupId),
    affixes: tokensOf(title, firstText(raw.id)),
    examples: listIn(raw.examples)
      .map(normalizeExample)
      .filter(({ to }) => to),
  };
  return { ...lesson, quizType: 'spelling_input', quiz: spellingDrill(lesson) };
}

/**
 * @param {string} title
 * @param {string} id
 */
function tokensOf(title, id) {
  const idParts = id.split(/[_/-]/).filter((part) => /^[a-z]+$/i.test(part));
  const tokens = [...(title.match(/[a-z]+/gi) ?? []), ...idParts].map((token) => token.toLowerCase());
  return unique(tokens).filter((token) => !NOT_AFFIXES.includes(token));
}

/**
 * @param {Raw | string[]} raw
 * @returns {FormationExample}
 */
function normalizeExample(raw) {
  if (Array.isArray(raw)) {
    const [from, to, meaning, explanation] = raw;
    return normalizeExample({ from, to, meaning, explanation });
  }
  return {
    from: firstText(raw.from, raw.word, raw.base, raw.root),
    to: firstText(raw.to, raw.change, raw.derived, raw.result),
    fromMeaning: firstText(raw.fromMeaning, raw.baseMeaning, raw.sourceMeaning),
    meaning: firstText(raw.meaning, raw.toMeaning, raw.derivedMeaning, raw.meaningZh),
    explanation: firstText(raw.explanation),
  };
}
