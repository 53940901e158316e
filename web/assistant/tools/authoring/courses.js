// Grammar points and word-formation lessons, as the model reads them and as the chat shows them.

import { courseKey, courseQuery } from '../../../courses/course-search.js';
import { plainText } from '../../engine/text.js';
import { failure } from '../../failure.js';
import { needsInput } from '../../results.js';
import { invalidArguments } from '../schema.js';

/** @import { Course, Row } from '../types.js' */

/** @type {Record<string, string>} */
const STAGE_NAMES = { junior: '初中', senior: '高中' };
/** @type {Record<string, string[]>} A lesson never includes its questions, which hold the answers. */
const LESSON_KEYS = {
  grammar: ['stage', 'category', 'curriculumTier', 'stageBoundaryNote', 'coreRules'],
  knowledge: ['type', 'categoryId', 'categoryTitle', 'groupId', 'groupTitle', 'rule', 'pattern', 'note'],
};
const ASKS_FOR_ALL = /^(?:全部|所有|完整)的?/;
const EXERCISES_PER_PAGE = 25;
const HOW_TO_SHOW_EXERCISES = 'call_read_builtin_content_with_view_exercises_and_present_true';

/** @param {string} kind */
export const isCourseKind = (kind) => Object.hasOwn(LESSON_KEYS, kind);

/**
 * A query may name its own stage, and ask for every match.
 * @param {Course[]} all
 * @param {ToolArguments} args
 */
function searchOf(all, args) {
  const asked = String(args.query || args.title || '');
  const named = Object.keys(STAGE_NAMES).filter((stage) => asked.includes(STAGE_NAMES[stage]));
  const namedStage = !args.scope && named.length === 1 ? named[0] : '';
  const topic = (namedStage ? asked.replaceAll(STAGE_NAMES[namedStage], '') : asked).trim();
  const scope = args.scope || namedStage || 'all';
  return {
    scope,
    query: topic.replace(ASKS_FOR_ALL, ''),
    allMatches: args.allMatches === true || ASKS_FOR_ALL.test(topic),
    courses: all.filter(({ stage }) => scope === 'all' || !stage || stage === scope),
  };
}

/** @param {Course} course */
function listed({ id, title, categoryId, categoryTitle, stage }) {
  return { id, title, categoryId, category: categoryTitle, stage };
}

/** @type {(all: Course[], args: ToolArguments) => ToolResult} */
export function listCourses(all, args) {
  const { scope, query, courses } = searchOf(all, args);
  const matches = courseKey(query) ? courseQuery(courses, query, { allMatches: true }) : courses;
  return { kind: args.kind, scope, items: matches.map(listed) };
}

/** @type {(all: Course[], args: ToolArguments) => ToolResult} */
export function readCourses(all, args) {
  const { kind, id } = args;
  const { scope, allMatches, courses, ...search } = searchOf(all, args);
  const byId = id ? courses.filter((course) => [course.id, course.categoryId].includes(id)) : [];
  const query = search.query || id;
  if (!byId.length && !courseKey(query))
    throw failure('COURSE_QUERY_REQUIRED', '请提供课程名称query/title或实际id');

  const selected = byId.length ? byId : courseQuery(courses, query, { allMatches });
  if (!selected.length) {
    const details = { kind, scope, query };
    throw failure('CONTENT_NOT_FOUND', '未找到指定课程，请使用实际标题query查询，不要构造课程ID', {
      details,
    });
  }
  if (selected.length > 1 && !byId.length && !allMatches) return choiceBetween(selected);

  const read = { kind, scope, matchedBy: byId.length ? 'id' : 'query' };
  const summary = `已读取${selected.map(({ title }) => title).join('、')}`;
  const items = selected.map((course) => lessonOf(course, kind));
  const { text, exercisePage, modelResult } =
    args.view === 'exercises'
      ? exercisesOf(selected, args)
      : { text: items.map(lessonText).join('\n\n'), exercisePage: undefined, modelResult: {} };
  return {
    ...{ ...read, items, exercisePage, summary },
    modelResult: { ...read, items, ...modelResult },
    ...(args.present && { presentation: { text: plainText(text) } }),
  };
}

/** @param {Course[]} courses */
function choiceBetween(courses) {
  const options = courses.map(({ id, title, stage = '' }) => ({
    label: [STAGE_NAMES[stage], title].filter(Boolean).join(' · '),
    value: id,
  }));
  return needsInput('找到多个知识点，请选择需要的课程。', { candidates: courses.map(listed), options });
}

/** @type {(course: Row, kind: string) => Row} */
function lessonOf(course, kind) {
  const keys = ['id', 'title', ...LESSON_KEYS[kind], 'examples', 'questionCount'];
  return Object.fromEntries(keys.map((key) => [key, course[key]]));
}

/** @type {(courses: Row[], args: ToolArguments) => { text: string, exercisePage: Row, modelResult: Row }} */
function exercisesOf(
  courses,
  { exerciseOffset: offset = 0, exerciseLimit: limit = EXERCISES_PER_PAGE, present },
) {
  const questions = courses.flatMap((course) =>
    (course.questions ?? course.quiz).map((/** @type {Row} */ { id, question, type, options }) => ({
      ...{ id, courseId: course.id },
      ...{ question, type, options },
    })),
  );
  if (offset > questions.length) throw invalidArguments('练习读取范围无效');
  const items = questions.slice(offset, offset + limit);
  const nextOffset = offset + limit < questions.length ? offset + limit : null;
  const position = { offset, totalCount: questions.length, nextOffset };
  const questionPresentation = present ? 'shown' : HOW_TO_SHOW_EXERCISES;
  return {
    text: items.map((exercise, index) => exerciseText(exercise, offset + index + 1)).join('\n\n'),
    exercisePage: { items, limit, ...position },
    modelResult: { ...position, returnedCount: items.length, questionPresentation },
  };
}

/** @param {unknown[]} parts */
const lines = (...parts) => parts.flat(2).filter(Boolean).join('\n');

/** @type {(exercise: Row, number: number) => string} */
function exerciseText({ question, options = [] }, number) {
  /** @type {(option: string, index: number) => string} */
  const lettered = (option, index) => `${String.fromCharCode('A'.charCodeAt(0) + index)}. ${option}`;
  return lines(`${number}. ${question}`, options.map(lettered).join('  '));
}

/** @param {Row} lesson */
function lessonText({ title, stage, rule, pattern, note, stageBoundaryNote, coreRules = [], examples }) {
  /** @type {Set<Row>} */
  const unshown = new Set(examples);
  /** @type {(coreRule: Row, index: number) => string[]} */
  function ruleLines({ id, title: heading, content }, index) {
    const linked = [...unshown].filter(({ ruleIds }) => ruleIds?.includes(id));
    for (const example of linked) unshown.delete(example);
    return [`${index + 1}. ${heading}`, content, ...linked.map(exampleText)];
  }
  const rules = coreRules.map(ruleLines);
  const heading = stage ? `${title}（${STAGE_NAMES[stage]}）` : title;
  return lines(heading, rule, pattern, note, stageBoundaryNote, rules, [...unshown].map(exampleText));
}

/** @param {Row} example */
function exampleText({ sentence, translation, from, to, fromMeaning, meaning, explanation }) {
  if (sentence) return lines(sentence, translation);
  /** @param {string[]} forms */
  const derivation = (...forms) => forms.filter(Boolean).join(' → ');
  return lines(derivation(from, to), derivation(fromMeaning, meaning), explanation);
}
