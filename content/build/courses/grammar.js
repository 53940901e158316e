import { BLANK, firstRepeat, shuffleOptions } from './source.js';

/** @typedef {import('./source.js').SourceNode} SourceNode */
/** @typedef {ReturnType<typeof readPoint>} GrammarPoint */

const CATEGORIES = `名词与代词 冠词 数词与限定词 形容词与副词 介词 连词 动词 情态动词 时态 语态 时态语态综合
  非谓语 句法基础 句子结构 特殊句式 特殊结构 从句 定语从句 名词性从句 状语从句 长难句`.split(/\s+/);
const TIERS = [
  'junior_core',
  'junior_transition',
  'senior_compulsory_core',
  'senior_selective_core',
  'senior_consolidation',
  'senior_elective_advanced',
  'senior_supplementary',
];
export const DIFFICULTIES = [1, 2, 3];
export const FEWEST_QUESTIONS = 8;
export const MOST_QUESTIONS = 25;
const OPTION_COUNT = 4;
const LINE_NUMBERS = '①②③④⑤⑥⑦⑧⑨';
const EXAMPLE_MARK = '> ';
const FILL_MARK = '= ';
/** Each point owns a block of question ids, so a new question never renumbers what learners have saved. */
const IDS_PER_POINT = 100;

/** @param {number} index */
function twoDigits(index) {
  return String(index + 1).padStart(2, '0');
}

/**
 * @param {SourceNode} node
 * @param {string} id
 */
function readRule(node, id) {
  const statements = node.lines().filter((line) => !line.startsWith(EXAMPLE_MARK));
  const examples = node
    .lines()
    .filter((line) => line.startsWith(EXAMPLE_MARK))
    .map((line) => node.cells(line.slice(EXAMPLE_MARK.length), 2))
    .map(([sentence, translation]) => ({ rule_ids: [id], sentence, translation }));
  if (!statements.length || !examples.length) throw node.error('a rule needs a statement and an example');
  if (statements.length > LINE_NUMBERS.length) throw node.error('the rule has too many lines');
  const content = statements.map((statement, index) => `${LINE_NUMBERS[index]} ${statement}`).join('\n');
  return { rule: { id, title: node.key, content }, examples };
}

/**
 * @param {SourceNode} node
 * @param {string} line
 */
function readQuestion(node, line) {
  const [level, question, answerCell, explanation] = node.cells(line, 4);
  const difficulty = Number(level);
  const isFill = answerCell.startsWith(FILL_MARK);
  const answers = answerCell.slice(isFill ? FILL_MARK.length : 0).split(' / ');
  if (!DIFFICULTIES.includes(difficulty)) throw node.error(`unknown difficulty: ${line}`);
  if (!question.includes(BLANK)) throw node.error(`the question has no blank: ${line}`);
  if (firstRepeat(answers)) throw node.error(`an answer is listed twice: ${line}`);
  if (isFill && !question.endsWith(')')) throw node.error(`a fill-in needs a hint: ${line}`);
  if (!isFill && answers.length !== OPTION_COUNT)
    throw node.error(`expected ${OPTION_COUNT} options: ${line}`);
  return {
    type: isFill ? 'fill_blank' : 'multiple_choice',
    difficulty,
    question,
    options: isFill ? [] : shuffleOptions(answers, question),
    answer: answers[0],
    acceptedAnswers: isFill ? answers : [answers[0]],
    explanation,
  };
}

/**
 * @param {SourceNode} node
 * @param {number} pointNumber
 */
function readQuestions(node, pointNumber) {
  const questions = node.lines().map((line, index) => ({
    id: `GQ_${String((pointNumber - 1) * IDS_PER_POINT + index + 1).padStart(5, '0')}`,
    ...readQuestion(node, line),
  }));
  if (questions.length < FEWEST_QUESTIONS || questions.length > MOST_QUESTIONS) {
    throw node.error(`a point has ${FEWEST_QUESTIONS} to ${MOST_QUESTIONS} questions`);
  }
  if (new Set(questions.map(({ type }) => type)).size === 1) {
    throw node.error('a point needs both choice and fill-in questions');
  }
  return questions;
}

/**
 * @param {SourceNode} node
 * @param {number} index
 */
function readPoint(node, index) {
  const id = node.key;
  if (!/^[JS]_[A-Z_]+$/.test(id)) throw node.error(`"${id}" is not a point id such as J_NOUN_PLURAL`);
  const stage = id.startsWith('J_') ? 'junior' : 'senior';
  const category = node.child('category').text();
  const tier = node.child('tier').optionalText() ?? TIERS[0];
  const number = Number(node.child('number').value);
  if (!CATEGORIES.includes(category)) throw node.error(`unknown category "${category}"`);
  if (!TIERS.includes(tier) || !tier.startsWith(stage)) throw node.error(`"${tier}" is not a ${stage} tier`);
  if (!Number.isInteger(number) || number < 1) throw node.error('a point needs a number');
  const rules = node
    .child('rules')
    .children()
    .map((rule, at) => readRule(rule, `${id}_R${twoDigits(at)}`));
  return {
    id,
    stage,
    category,
    title: node.child('title').text(),
    curriculumTier: tier,
    order: index + 1,
    stageBoundaryNote: node.child('note').optionalText(),
    core_rules: rules.map(({ rule }) => rule),
    examples: rules
      .flatMap(({ examples }) => examples)
      .map((example, at) => ({ id: `${id}_E${twoDigits(at)}`, ...example })),
    questions: readQuestions(node.child('questions'), number),
  };
}

/** @param {SourceNode[]} sources */
export function readGrammar(sources) {
  const nodes = sources.flatMap((source) => source.children());
  /** @type {Set<string>} */
  const taken = new Set();
  return nodes.map((node, index) => {
    const point = readPoint(node, index);
    for (const name of [point.id, ...point.questions.flatMap(({ id, question }) => [id, question])]) {
      if (taken.has(name)) throw node.error(`"${name}" is already used`);
      taken.add(name);
    }
    return point;
  });
}
