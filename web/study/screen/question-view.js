import { attributes, html } from '../../lib/html.js';
import { appIcon, badge, button, errorState, meaningMarkup, meaningRows } from '../../ui/index.js';
import { isCorrectOption } from '../session/study-state.js';
import { advanceFooter, studyWord } from './word-heading.js';

/** @import { Content } from '../../lib/html.js' */

const MAX_COLLOCATIONS = 3;

/**
 * @param {object} view
 * @param {StudyQuestion} view.question
 * @param {StudyItem} view.item the target
 * @param {StudyFeedback | null} view.feedback
 * @param {Content} view.pronunciation of the target
 * @param {Content} view.passes
 * @param {Content} view.detail about the option that is being looked at
 */
export function questionMarkup({ question, item, feedback, pronunciation, passes, detail }) {
  const asksMeaning = question.direction === 'en_to_zh';
  const prompt = asksMeaning
    ? [studyWord(question.prompt), pronunciation]
    : html`<h1 class="study-prompt-meaning">${meaningMarkup(item)}</h1>`;
  const instruction = asksMeaning
    ? '选择正确的释义'
    : `选择对应的${question.contentType === 'phrase' ? '词组' : '单词'}`;
  const footer = feedback
    ? advanceFooter(question.contentType === 'phrase' ? '学习本词组' : '学习本词', 'enter-item-study')
    : html`<footer class="study-footer"><p class="study-hint">按数字键 1–${question.options.length} 选择</p></footer>`;

  return html`<article class="study-card study-question ${feedback && 'is-answered'}">
    <div class="study-face">
      <header class="study-prompt">${prompt}${passes}</header>
      ${feedback && html`<div class="study-detail-panel" data-scroll tabindex="-1">${detail}</div>`}
    </div>
    <div class="study-side">
      <div class="study-options" role="group" aria-labelledby="studyInstruction">
        <p id="studyInstruction" class="study-instruction" role="status">${feedback ? '点击任一选项，查看它的详情' : instruction}</p>
        ${question.options.map((option, index) => optionButton(question, option, index, feedback))}
      </div>
      ${footer}
    </div>
  </article>`;
}

/**
 * How an option turned out, once the question is answered.
 * @param {StudyQuestion} question
 * @param {StudyOption} option
 * @param {StudyFeedback} feedback
 */
export function optionResult(question, option, feedback) {
  if (isCorrectOption(question, option)) return 'correct';
  return option.wordId === feedback.firstClickedOptionWordId ? 'wrong' : 'other';
}

/**
 * @param {StudyQuestion} question
 * @param {StudyOption} option
 * @param {number} index
 * @param {StudyFeedback | null} feedback
 */
function optionButton(question, option, index, feedback) {
  const result = feedback && optionResult(question, option, feedback);
  const own = attributes({
    'data-study-option': option.wordId,
    'data-study-option-type': option.contentType,
    'data-result': result,
    'aria-current': feedback?.detailWordId === option.wordId && 'true',
  });
  const word = html`<span class="study-option-word" lang="en">${option.word}</span>`;
  const meaning = meaningRows(option.meaningLabel.split('\n'));
  const [label, otherSide] = question.direction === 'en_to_zh' ? [meaning, word] : [word, meaning];
  return html`<button type="button" class="study-option" ${own}>
    <span class="study-option-key">${optionMark(result) ?? index + 1}</span>
    <span class="study-option-label">${label}</span>
    ${feedback && html`<span class="study-option-other">${otherSide}</span>`}
  </button>`;
}

/** @param {string | null} result The colour alone must not tell. */
function optionMark(result) {
  if (result === 'correct') return html`${appIcon('check')}<span class="visually-hidden">正确答案</span>`;
  return result === 'wrong' ? html`${appIcon('close')}<span class="visually-hidden">你的选择</span>` : null;
}

/**
 * @param {object} view
 * @param {StudyItem} view.item
 * @param {boolean} view.isTarget
 * @param {Content} view.pronunciation
 * @param {Content} view.example
 * @param {{ text: string, meaning: string }[]} view.collocations
 */
export function optionDetailMarkup({ item, isTarget, pronunciation, example, collocations }) {
  const phrases = collocations
    .slice(0, MAX_COLLOCATIONS)
    .map(
      ({ text, meaning }) =>
        html`<li><span lang="en">${text}</span> <span class="muted">${meaning}</span></li>`,
    );
  const unknown = item.contentType === 'unmatched' && !item.completeEntry;
  return html`<section class="option-detail">
    <header class="spread">
      <h2 lang="en">${item.word}</h2>
      ${isTarget ? badge('目标词', 'success') : badge('易混词', 'warning')}
    </header>
    ${pronunciation} ${meaningMarkup(item)}
    ${unknown ? html`<p class="muted small">暂无详细词汇资料</p>` : example}
    ${phrases.length > 0 && html`<div><h3>搭配</h3><ul>${phrases}</ul></div>`}
  </section>`;
}

/** @param {string} reason */
export function noQuestionMarkup(reason) {
  const actions = button('换一题', { variant: 'primary', action: 'skip-question' });
  return html`<article class="study-card study-notice">${errorState('这道题暂时无法生成', { text: reason, actions })}</article>`;
}
