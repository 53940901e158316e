import { DIFFICULTIES, FEWEST_QUESTIONS, MOST_QUESTIONS, readGrammar } from '../courses/grammar.js';
import { SourceNode } from '../courses/source.js';
import { listFiles } from '../readers.js';

/** @typedef {import('../courses/grammar.js').GrammarPoint} GrammarPoint */

const SOURCE_FOLDER = 'content/grammar';
const CONTENT_FILE = 'Lumaquill_grammar_content.json';
const CATALOG_FILE = 'Lumaquill_grammar_catalog_v3_strict.json';
const QUESTIONS_FILE = 'Lumaquill_grammar_questions_v3_strict.jsonl';
const CATALOG_VERSION = '3.0-strict';
const PRODUCT = '澜羽语法学习';

/**
 * @param {GrammarPoint[]} points
 * @param {string} stage
 */
function inStage(points, stage) {
  return points.filter((point) => point.stage === stage);
}

/** @param {GrammarPoint[]} points */
function questionLines(points) {
  return points.flatMap(({ id, stage, title, category, curriculumTier, questions }) =>
    questions.map((question) => ({
      ...question,
      stage,
      knowledgePointId: id,
      knowledgePoint: title,
      category,
      tags: [category, title],
      curriculumTier,
    })),
  );
}

/** @param {GrammarPoint[]} points */
function contentFile(points) {
  return {
    schema_version: '1.0.0',
    version: '1.2.0',
    product: PRODUCT,
    language: 'zh-CN',
    content_scope: ['core_rules', 'examples'],
    compatible_catalog_version: CATALOG_VERSION,
    source_catalog_file: CATALOG_FILE,
    source_question_file: QUESTIONS_FILE,
    runtime_ai_required: false,
    linking: {
      questions: 'knowledge_points[].question_ids → id in the question file',
      examples: 'examples[].rule_ids → core_rules[].id of the same point',
    },
    statistics: {
      knowledge_points: points.length,
      junior_knowledge_points: inStage(points, 'junior').length,
      senior_knowledge_points: inStage(points, 'senior').length,
      core_rules: points.flatMap((point) => point.core_rules).length,
      example_entries: points.flatMap((point) => point.examples).length,
      linked_questions: questionLines(points).length,
      junior_questions: questionLines(inStage(points, 'junior')).length,
      senior_questions: questionLines(inStage(points, 'senior')).length,
    },
    knowledge_points: points.map(({ questions, ...point }) => ({
      ...point,
      question_ids: questions.map(({ id }) => id),
      question_count: questions.length,
    })),
  };
}

/** @param {GrammarPoint} point */
function catalogEntry({ id, title, category, curriculumTier, questions, stageBoundaryNote }) {
  const countOf = (/** @type {number} */ level) =>
    questions.filter(({ difficulty }) => difficulty === level).length;
  return {
    id,
    title,
    category,
    curriculumTier,
    question_count_v3: questions.length,
    difficulty_distribution: Object.fromEntries(DIFFICULTIES.map((level) => [level, countOf(level)])),
    stageBoundaryNote,
  };
}

/** @param {GrammarPoint[]} points */
function catalogFile(points) {
  return {
    version: CATALOG_VERSION,
    product: PRODUCT,
    curriculum_references: ['义务教育英语课程标准（2022年版）', '普通高中英语课程标准（2017年版2020年修订）'],
    question_bank_policy: {
      origin: '题目为澜羽自编，不是考试真题；学段和层级是编写时的判断，未与课程标准逐条核对。',
      question_types: ['multiple_choice', 'fill_blank'],
      answer_matching: '忽略大小写、多余空格和句末标点，与任一可接受答案相同即为正确。',
      difficulty_scale: { 1: '基础', 2: '巩固', 3: '提高' },
      questions_per_point: { min: FEWEST_QUESTIONS, max: MOST_QUESTIONS },
      total_questions: questionLines(points).length,
    },
    stages: {
      junior: inStage(points, 'junior').map(catalogEntry),
      senior: inStage(points, 'senior').map(catalogEntry),
    },
  };
}

/** @type {import('../runner.js').Step} */
export default {
  inputs: [SOURCE_FOLDER],
  run(context) {
    const points = readGrammar(listFiles(SOURCE_FOLDER, '.yaml').map(SourceNode.read));
    const lines = questionLines(points).map((question) => `${JSON.stringify(question)}\n`);
    context.writeJson(`pwa/${CONTENT_FILE}`, contentFile(points));
    context.writeJson(`pwa/${CATALOG_FILE}`, catalogFile(points));
    context.write(`pwa/${QUESTIONS_FILE}`, lines.join(''));
  },
};
