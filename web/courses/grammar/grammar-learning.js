// The grammar course: reading and joining its three files, and judging an answer.
import { unique } from '../../lib/values.js';
import { fetchCourseFile, firstText, listIn, sharedRead } from '../course-files.js';

/** @typedef {Record<string, any>} Raw A record as its file has it. */

export const CONTENT_URL = 'Lumaquill_grammar_content.json';
export const CATALOG_URL = 'Lumaquill_grammar_catalog_v3_strict.json';
export const QUESTIONS_URL = 'Lumaquill_grammar_questions_v3_strict.jsonl';

/** @type {GrammarStage[]} */
const STAGES = ['junior', 'senior'];
const TRAILING_PUNCTUATION = /[\s。！？!?,.;:，；：]+$/;

export const load = sharedRead(async (force) => {
  const [content, catalog, questions] = await Promise.all(
    [CONTENT_URL, CATALOG_URL, QUESTIONS_URL].map((name) =>
      fetchCourseFile(name, { force, failure: '语法学习资源读取失败' }),
    ),
  );
  return normalizeData(
    await content.json(),
    await catalog.json(),
    parseQuestionsJsonl(await questions.text()),
  );
});

/** @param {string} text */
export function parseQuestionsJsonl(text) {
  const lines = text.split('\n').filter((line) => line.trim());
  return lines.map((line, index) => normalizeQuestion(JSON.parse(line), index));
}

/**
 * @param {Raw} raw
 * @param {number} index
 * @returns {GrammarQuestion}
 */
function normalizeQuestion(raw, index) {
  const accepted = textsIn(raw.acceptedAnswers);
  const answer = firstText(raw.answer, accepted[0]);
  const type = firstText(raw.type, 'multiple_choice');
  return {
    id: firstText(raw.id, `question-${index + 1}`),
    type,
    difficulty: Number(raw.difficulty) || 1,
    question: firstText(raw.question, '请完成题目'),
    options: type === 'fill_blank' ? [] : textsIn(raw.options),
    answer,
    acceptedAnswers: accepted.length > 0 ? accepted : textsIn([answer]),
    explanation: firstText(raw.explanation),
    tags: textsIn(raw.tags),
  };
}

/** @param {unknown} list */
function textsIn(list) {
  return listIn(list)
    .map((value) => firstText(value))
    .filter(Boolean);
}

/**
 * @param {Raw} content
 * @param {Raw | null} catalog supplies what a point does not say about itself
 * @param {Raw[]} rawQuestions
 */
export function normalizeData(content, catalog, rawQuestions) {
  const questions = listIn(rawQuestions).map(normalizeQuestion);
  const questionById = new Map(questions.map((question) => [question.id, question]));
  /** @type {Map<string, Raw>} */
  const listed = new Map(
    STAGES.flatMap((stage) =>
      listIn(catalog?.stages?.[stage]).map((entry) => [entry.id, { ...entry, stage }]),
    ),
  );
  const points = listIn(content.knowledge_points).map((raw, index) =>
    normalizePoint(raw, listed.get(raw.id) ?? {}, index, questionById),
  );
  const categories = unique(points.map(({ category }) => category)).map((title) => {
    const [junior, senior] = byStage(points.filter(({ category }) => category === title));
    return { title, junior, senior };
  });
  return {
    schemaVersion: firstText(content.schema_version),
    version: firstText(content.version),
    title: firstText(content.product, '澜羽语法学习'),
    description: '按初中、高中学段学习核心语法规则，再用原 V3 题库练习。',
    statistics: statisticsOf(points),
    points,
    categories,
    catalog,
    questions,
    questionById,
    pointById: new Map(points.map((point) => [point.id, point])),
  };
}

/**
 * @param {Raw} raw
 * @param {Raw} listed the catalogue's entry
 * @param {number} index
 * @param {Map<string, GrammarQuestion>} questionById
 * @returns {GrammarPoint}
 */
function normalizePoint(raw, listed, index, questionById) {
  const questionIds = unique(textsIn(raw.question_ids));
  const examples = listIn(raw.examples).map((example, at) => ({
    id: firstText(example.id, `example-${at + 1}`),
    ruleIds: textsIn(example.rule_ids),
    sentence: firstText(example.sentence),
    translation: firstText(example.translation),
  }));
  return {
    id: firstText(raw.id, `grammar-${index + 1}`),
    stage: firstText(raw.stage, listed.stage) === 'senior' ? 'senior' : 'junior',
    category: firstText(raw.category, listed.category, '语法'),
    title: firstText(raw.title, listed.title, '语法知识点'),
    aliases: textsIn([raw.aliases].flat()),
    curriculumTier: firstText(raw.curriculumTier, listed.curriculumTier),
    stageBoundaryNote: firstText(raw.stageBoundaryNote),
    order: Number(raw.order) || index + 1,
    coreRules: listIn(raw.core_rules).map((rule, at) => ({
      id: firstText(rule.id, `rule-${at + 1}`),
      title: firstText(rule.title, '核心规则'),
      content: firstText(rule.content, '暂无规则说明'),
    })),
    examples: examples.filter(({ sentence, translation }) => sentence && translation),
    questions: questionIds.flatMap((id) => questionById.get(id) ?? []),
    questionCount: Number(raw.question_count) || questionIds.length,
  };
}

/** @param {GrammarPoint[]} points */
function byStage(points) {
  return STAGES.map((stage) => points.filter((point) => point.stage === stage));
}

/** @param {GrammarPoint[]} points */
function statisticsOf(points) {
  const [junior, senior] = byStage(points);
  /** @type {(some: GrammarPoint[], list: 'coreRules' | 'examples' | 'questions') => number} */
  const count = (some, list) => some.reduce((sum, point) => sum + point[list].length, 0);
  return {
    points: points.length,
    juniorPoints: junior.length,
    seniorPoints: senior.length,
    rules: count(points, 'coreRules'),
    examples: count(points, 'examples'),
    questions: count(points, 'questions'),
    juniorQuestions: count(junior, 'questions'),
    seniorQuestions: count(senior, 'questions'),
  };
}

/**
 * @param {Pick<GrammarQuestion, 'answer' | 'acceptedAnswers'>} question
 * @param {string} value
 */
export function answerMatches({ answer, acceptedAnswers }, value) {
  const given = comparable(value);
  const accepted = acceptedAnswers?.length > 0 ? acceptedAnswers : [answer];
  return given !== '' && accepted.some((form) => comparable(form) === given);
}

/** @param {string} text */
function comparable(text) {
  // A Chinese keyboard types the apostrophe of "doesn't" as a quotation mark.
  const plain = firstText(text).toLowerCase().replace(/[‘’]/g, "'");
  return plain.replace(/\s+/g, ' ').replace(TRAILING_PUNCTUATION, '');
}
