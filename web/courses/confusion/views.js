import { html } from '../../lib/html.js';
import { unique } from '../../lib/values.js';
import { button, page, stats } from '../../ui/index.js';
import { correctAnswerLine, quizFeedback } from '../quiz-parts.js';
import { favoritesMarkup } from '../rounds/view.js';

/**
 * @param {ConfusionQuestion} question
 * @param {boolean} correct
 * @param {boolean} showGroup
 */
export function confusionFeedback({ answer, explanation, group }, correct, showGroup) {
  const word = group.words.find((entry) => entry.word === answer);
  const toggle = button(showGroup ? '收起本组辨析' : '查看本组辨析', {
    variant: 'link',
    action: 'toggle-confusion-group',
    attrs: { 'aria-expanded': String(showGroup) },
  });
  return quizFeedback(
    correct,
    correct ? '回答正确' : '回答错误',
    correctAnswerLine([answer, word?.pos].filter(Boolean).join(' ')),
    word && html`<p>${word.meaning}${word.tip && html`<span class="muted"> · ${word.tip}</span>`}</p>`,
    html`<p>${explanation}</p>`,
    toggle,
    showGroup && html`<dl class="confusion-group">${group.words.map(groupWord)}</dl>`,
  );
}

/** @param {ConfusionGroup['words'][number]} entry */
function groupWord({ word, pos, meaning, tip }) {
  return html`<dt lang="en">${word}</dt>
    <dd>${pos} ${meaning}<span class="muted small">${tip}</span></dd>`;
}

/** @param {ConfusionQuestion[]} favorites */
export function favoritesPage(favorites) {
  const figures = [
    { label: '收藏题目', value: favorites.length },
    { label: '易混词组', value: unique(favorites.map(({ group }) => group)).length },
  ];
  const rows = favorites.map(({ id, stem, group }) => ({
    id,
    text: stem,
    source: group.words.map(({ word }) => word).join(' / '),
  }));
  const back = button('返回练习', { action: 'confusion-open-practice' });
  return page(
    { title: '易错辨析收藏', width: 'narrow', actions: back },
    stats(figures, { tiles: true }),
    favoritesMarkup('confusion', rows),
  );
}
