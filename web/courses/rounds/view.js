// The pages of a stored round: its question, its result, its overview and the list of favourites.
import { attributes, html } from '../../lib/html.js';
import {
  appIcon,
  button,
  card,
  cluster,
  emptyState,
  iconButton,
  input,
  page,
  progressBar,
  progressRing,
  sheet,
  stats,
} from '../../ui/index.js';
import { quizOptions, withBlanks } from '../quiz-parts.js';
import { draftOf } from './practice.js';
import { practiceStats } from './round.js';

/** @import { Content } from '../../lib/html.js' */
/** @import { Round, RoundAnswer, RoundQuestion } from './round.js' */

/**
 * @typedef {{ round: Round, question: RoundQuestion, answer?: RoundAnswer }} Position
 *
 * @typedef {object} PracticeLook
 * @property {string} name of the course
 * @property {string} title
 * @property {string} prompt
 * @property {boolean} favorite
 * @property {Content} badges
 * @property {Content} feedback shown once the question is answered
 * @property {Content} exit the result's way out
 * @property {Content} [actions] in the header
 */

const MAX_FAVORITE_TEXT = 160;
const NEXT_STEP = { 'data-next-step': true };
const VERDICT_LABELS = { correct: '答对', wrong: '答错', open: '未作答' };

/**
 * @param {Position} position
 * @param {PracticeLook} look
 */
export function practicePage(position, look) {
  const { round } = position;
  const total = round.questionIds.length;
  const number = round.completed ? total : round.index + 1;
  const counter = html`<span class="quiz-counter">${number}/${total}</span>`;
  const star = !round.completed && favoriteButton(look.name, look.favorite);
  return page(
    { title: look.title, width: 'narrow', actions: [look.actions, counter, star] },
    progressBar((number / total) * 100, { label: '练习进度' }),
    round.completed ? resultCard(round, look) : questionBlocks(position, look),
  );
}

/**
 * @param {Position} position
 * @param {PracticeLook} look
 */
function questionBlocks(position, { name, prompt, badges, feedback }) {
  const overview = button('题目总览', {
    variant: 'ghost',
    size: 'small',
    icon: 'grid',
    action: `${name}-open-overview`,
  });
  return [
    card(
      { className: 'quiz-card quiz-swipe' },
      html`<div class="spread">${cluster(badges)}${overview}</div>`,
      html`<p class="quiz-prompt" lang="en">${withBlanks(prompt)}</p>`,
      answerControls(name, position),
      position.answer && feedback,
    ),
    stepButtons(name, position),
  ];
}

/**
 * @param {string} name
 * @param {Position} position
 */
function answerControls(name, { round, question, answer }) {
  if (question.options.length > 0) {
    return quizOptions(
      question.options.map((value) => ({ value })),
      {
        attribute: `data-${name}-option`,
        selected: answer ? answer.selected : round.draftSelected,
        answer: answer && (answer.correct ? answer.selected : question.answer),
        attrs: NEXT_STEP,
      },
    );
  }
  return input({
    className: `quiz-input ${name}-answer-input`,
    value: answer ? answer.typed : round.draftTyped,
    placeholder: '输入答案',
    disabled: Boolean(answer),
    attrs: { 'aria-label': '输入答案', autocomplete: 'off', spellcheck: 'false', ...NEXT_STEP },
  });
}

/**
 * @param {string} name
 * @param {Position} position
 */
function stepButtons(name, { round, question, answer }) {
  const isLast = round.index === round.questionIds.length - 1;
  const previous =
    round.index > 0 && button('上一题', { icon: 'chevron-left', action: `${name}-previous-question` });
  const onward = answer
    ? button(isLast ? '查看结果' : '下一题', {
        variant: 'primary',
        action: `${name}-next-question`,
        attrs: NEXT_STEP,
      })
    : [
        button('跳过题目', { action: `${name}-skip-question` }),
        button('提交答案', {
          variant: 'primary',
          action: `${name}-submit-answer`,
          disabled: !draftOf(round, question),
        }),
      ];
  return html`<div class="quiz-steps">${cluster(previous)}${cluster(onward)}</div>`;
}

/**
 * @param {Round} round
 * @param {PracticeLook} look
 */
function resultCard(round, { name, exit }) {
  const { answered, skipped, correct, accuracy } = practiceStats(round);
  const figures = [
    { label: '已答', value: answered },
    { label: '跳过', value: skipped },
    { label: '正确', value: correct },
    { label: '正确率', value: `${accuracy}%` },
  ];
  const again = button('再练一次', {
    variant: 'primary',
    icon: 'repeat',
    action: `${name}-restart-practice`,
  });
  return card(
    { className: 'quiz-result' },
    progressRing(accuracy, { label: '正确率' }),
    html`<h2>本轮完成</h2>`,
    stats(figures, { tiles: true }),
    cluster(exit, again),
  );
}

/**
 * @param {string} name
 * @param {Round} round
 */
export function overviewMarkup(name, round) {
  const { answered, total } = practiceStats(round);
  const cells = round.questionIds.map((id, index) => {
    const answer = round.answers[id];
    const verdict = answer ? (answer.correct ? 'correct' : 'wrong') : 'open';
    const own = attributes({
      [`data-${name}-question-index`]: index,
      'data-verdict': verdict,
      'aria-label': `第 ${index + 1} 题，${VERDICT_LABELS[verdict]}`,
      'aria-current': index === round.index && 'true',
    });
    return html`<button type="button" ${own}>${index + 1}</button>`;
  });
  const legend = Object.entries(VERDICT_LABELS).map(
    ([verdict, label]) => html`<span><i data-verdict="${verdict}"></i>${label}</span>`,
  );
  return sheet(
    { title: '题目总览', subtitle: `已答 ${answered} / ${total}` },
    html`<div class="quiz-legend">${legend}</div><div class="quiz-overview">${cells}</div>`,
  );
}

/**
 * @param {string} name
 * @param {boolean} favorite
 * @param {string} [id] of a question other than the current one
 */
function favoriteButton(name, favorite, id) {
  return iconButton('star', favorite ? '取消收藏' : '收藏题目', {
    className: 'quiz-star',
    pressed: favorite,
    action: `${name}-toggle-favorite`,
    attrs: { [`data-${name}-favorite-id`]: id },
  });
}

/**
 * @param {string} name
 * @param {{ id: string, text: string, source: string, badge?: Content }[]} favorites
 */
export function favoritesMarkup(name, favorites) {
  if (favorites.length === 0) {
    return emptyState('暂无收藏题目', { icon: 'star', text: '练习时点击星标，题目就会出现在这里。' });
  }
  const rows = favorites.map(({ id, text, source, badge }) => {
    const shown = text.length > MAX_FAVORITE_TEXT ? `${text.slice(0, MAX_FAVORITE_TEXT - 1)}…` : text;
    return html`<div class="quiz-favorite">
      <button type="button" class="list-row" ${attributes({ [`data-${name}-favorite-question`]: id })}>
        <span class="list-row-text"><span lang="en">${withBlanks(shown)}</span><small>${source}</small></span>
        ${badge}${appIcon('chevron-right')}
      </button>
      ${favoriteButton(name, true, id)}
    </div>`;
  });
  const start = button(`开始收藏练习 · ${favorites.length} 题`, {
    variant: 'primary',
    icon: 'play',
    action: `${name}-start-favorites`,
  });
  return [cluster(start), card({ flush: true }, rows)];
}
