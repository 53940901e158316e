// A question of a word-formation drill, spelt or chosen.
import { html } from '../../lib/html.js';
import { actionRow, button, card, input, page, progressBar } from '../../ui/index.js';
import { correctAnswerLine, quizFeedback, quizOptions } from '../quiz-parts.js';

/**
 * @typedef {object} Drill
 * @property {string} title
 * @property {DrillQuestion[]} questions
 * @property {number} index
 * @property {number} correctCount
 * @property {{ value: string, correct: boolean } | null} answer to the current question
 */

const NEXT_STEP = { 'data-next-step': true };

/**
 * @param {Drill} drill
 * @param {import('./views.js').Equations} equations
 */
export function drillPage(drill, equations) {
  const { title, questions, index, answer } = drill;
  const question = questions[index];
  const isChoice = question.options.length > 0;
  const next = button(index + 1 < questions.length ? '下一题' : '完成练习', {
    variant: 'primary',
    action: 'knowledge-next-quiz',
    attrs: NEXT_STEP,
  });
  return page(
    {
      title: isChoice ? '混合构词练习' : '拼写练习',
      subtitle: title,
      width: 'narrow',
      actions: html`<span class="quiz-counter">第 ${index + 1} / ${questions.length} 题</span>`,
    },
    progressBar(((index + 1) / questions.length) * 100, { label: '练习进度' }),
    card(
      { className: 'quiz-card' },
      html`<p class="quiz-prompt">${question.question}</p>`,
      isChoice ? choices(question, drill) : spellingField(drill),
      answer && feedback(question, answer.correct, equations),
    ),
    answer && actionRow(next),
  );
}

/**
 * @param {DrillQuestion} question
 * @param {Drill} drill
 */
function choices(question, { answer }) {
  const state = {
    attribute: 'data-knowledge-option',
    selected: answer?.value,
    answer: answer && question.answer,
    attrs: NEXT_STEP,
  };
  return [
    quizOptions(
      question.options.map((value) => ({ value })),
      state,
    ),
    !answer && html`<p class="muted small">四个选项使用同一个词基底，只有一个是词库中的正确派生词。</p>`,
  ];
}

/** @param {Drill} drill */
function spellingField({ index, answer }) {
  const field = input({
    // The id keeps what is typed through a repaint, for this question only.
    id: `knowledgeSpelling${index}`,
    className: 'quiz-input knowledge-quiz-input',
    value: answer?.value,
    placeholder: '输入英文拼写',
    disabled: Boolean(answer),
    attrs: { 'aria-label': '输入英文拼写', autocomplete: 'off', spellcheck: 'false', ...NEXT_STEP },
  });
  if (answer) return field;
  const submit = button('提交', { variant: 'primary', size: 'large', action: 'knowledge-submit-spelling' });
  return html`<div class="spread">${field}${submit}</div>
    <p class="muted small">请完整输入派生词，按回车或点击提交。</p>`;
}

/**
 * @param {DrillQuestion} question
 * @param {boolean} correct
 * @param {import('./views.js').Equations} equations
 */
function feedback({ answer, explanation }, correct, equations) {
  const lines = [equations.of(answer), explanation].filter(Boolean).map((line) => html`<p>${line}</p>`);
  return quizFeedback(
    correct,
    correct ? '回答正确' : '再看一眼拼写',
    correctAnswerLine(answer),
    lines.length > 0 && html`<h3>构词解析</h3>${lines}`,
  );
}
