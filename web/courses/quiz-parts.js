// The pieces that every question of the courses is made of.
import { attributes, html } from '../lib/html.js';
import { appIcon, button, errorState, loadingState, page } from '../ui/index.js';

/** @import { Content } from '../lib/html.js' */
/** @import { Attributes } from '../ui/element.js' */

const OPTION_LETTERS = 'ABCDEF';
const BLANK = /_{2,}/;
const NEXT_STEP = '[data-next-step]:enabled';

/**
 * @typedef {object} QuizOption
 * @property {string} value
 * @property {Content} [label] when it is not the value
 *
 * @typedef {object} OptionState
 * @property {string} attribute each button carries its value in it
 * @property {string | null | undefined} selected
 * @property {string | null} [answer] given once the question is answered, to mark right and wrong
 * @property {boolean} [locked]
 * @property {Attributes} [attrs]
 */

/**
 * @param {readonly QuizOption[]} options
 * @param {OptionState} state
 */
export function quizOptions(options, state) {
  const buttons = options.map((option, index) => quizOption(option, OPTION_LETTERS[index], state));
  return html`<div class="quiz-options" role="group" aria-label="选项">${buttons}</div>`;
}

/**
 * @param {QuizOption} option
 * @param {Content} letter
 * @param {OptionState} state
 */
export function quizOption({ value, label = value }, letter, { attribute, selected, answer, locked, attrs }) {
  const chosen = value === selected;
  const answered = answer != null;
  const verdict = (value === answer && 'correct') || (answered && chosen && 'wrong');
  const own = { [attribute]: value, 'data-verdict': verdict, disabled: answered || locked, ...attrs };
  const mark =
    verdict &&
    html`${appIcon(verdict === 'correct' ? 'check' : 'close')}
      <span class="visually-hidden">${verdict === 'correct' ? '正确' : '错误'}</span>`;
  return html`<button type="button" class="quiz-option" aria-pressed="${String(chosen)}" ${attributes(own)}>
    ${letter && html`<span class="quiz-letter">${letter}</span>`}<span class="grow">${label}</span>${mark}
  </button>`;
}

/** @param {string} text with a run of underscores for each blank */
export function withBlanks(text) {
  const blank = html`<span class="quiz-blank" role="img" aria-label="空格"></span>`;
  return text.split(BLANK).map((piece, index) => [index > 0 && blank, piece]);
}

/**
 * @param {boolean} correct
 * @param {string} title
 * @param {...Content} content
 */
export function quizFeedback(correct, title, ...content) {
  return html`<div class="quiz-feedback ${correct ? 'tone-success' : 'tone-danger'}" role="status">
    <h2>${appIcon(correct ? 'success' : 'error')}${title}</h2>${content}
  </div>`;
}

/** @param {Content} answer */
export function correctAnswerLine(answer) {
  return html`<p>正确答案：<strong>${answer}</strong></p>`;
}

/**
 * Puts the keyboard where the learner acts next. It waits for a sheet that has just closed to let go.
 * @param {HTMLElement} root
 */
export function focusNextStep(root) {
  queueMicrotask(() => /** @type {HTMLElement | null} */ (root.querySelector(NEXT_STEP))?.focus());
}

/**
 * Makes click handlers that change the view by a control's data attributes, and then show the change.
 * @param {() => void} render
 * @returns {(change: (dataset: Record<string, string>) => unknown) => (control: { dataset: Record<string, string> }) => void}
 */
export function repainting(render) {
  return (change) => (control) => {
    change(control.dataset);
    render();
  };
}

/**
 * A course's page while its content is not there.
 * @param {{ status: string, error: string }} view
 * @param {{ title: string, loading: string, failed: string, retryAction: string }} texts
 */
export function waitingPage({ status, error }, { title, loading, failed, retryAction }) {
  const retry = button('重新读取', { icon: 'refresh', action: retryAction });
  return page(
    { title },
    status === 'error' ? errorState(failed, { text: error, actions: retry }) : loadingState(loading),
  );
}
