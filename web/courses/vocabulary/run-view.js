// A running test: one word with its options, or a group of the level test.
import { SECOND_MS, toMilliseconds, twoDigits } from '../../lib/dates.js';
import { html } from '../../lib/html.js';
import {
  actionRow,
  badge,
  button,
  card,
  cluster,
  emptyState,
  notice,
  page,
  progressBar,
  select,
} from '../../ui/index.js';
import { quizOption, quizOptions } from '../quiz-parts.js';
import { resumeButton } from './overview-view.js';
import { rangeLabel } from './records.js';
import { awaitsAnswer, isInstant, remainingMs } from './running-test.js';
import { testTypeOf } from './test-types.js';

/** @typedef {import('./overview-view.js').Overview['opening']} Opening */

const URGENT_SECONDS = 8;
const STAGES = { routing: { label: '定位阶段', total: 10 }, focus: { label: '进阶阶段', total: 30 } };

/** @param {VocabularyTestState} test */
const hasCurriculumLayout = (test) => test.assessmentVersion === 'curriculum-v8.1';

/**
 * @param {VocabularyTestState} test
 * @param {{ paused: boolean, opening: Opening }} status
 */
export function runPage(test, { paused, opening }) {
  const { testType, position, total, item, answerFailed, advanceFailed } = test;
  const leave = button('暂停并返回', { icon: 'pause', action: 'back-to-vocabulary-size' });
  const clock = !paused && html`<span id="vocabularyClock" role="timer">${clockMarkup(test)}</span>`;
  const resume = resumeButton(test, opening);
  const question = [
    item.targets ? groupCard(test) : wordCard(test),
    answerFailed && notice('答案还没有保存，请重新作答。', { tone: 'warning', actions: resume }),
    advanceFailed &&
      actionRow(button('重新读取下一题', { variant: 'primary', action: 'retry-vocabulary-advance' })),
  ];
  return page(
    {
      title: testTypeOf(testType).label,
      subtitle: progressText(test),
      width: 'narrow',
      actions: [clock, leave],
    },
    progressBar(Math.max(1, ((position - 1) / total) * 100), { label: '测试进度' }),
    paused ? card({}, emptyState('测试已暂停', { icon: 'pause', actions: resume })) : question,
  );
}

/** @param {VocabularyTestState} test */
export function clockMarkup(test) {
  const now = Date.now();
  if (test.adaptiveStage === 'per_item' && !isInstant(test)) {
    const elapsed = Math.max(
      0,
      Math.floor((now + test.clockOffsetMs - toMilliseconds(test.startedAt)) / SECOND_MS),
    );
    return badge(`${twoDigits(Math.floor(elapsed / 60))}:${twoDigits(elapsed % 60)}`);
  }
  const seconds = Math.ceil(remainingMs(test, now) / SECOND_MS);
  return Number.isFinite(seconds) && badge(`${seconds}s`, seconds <= URGENT_SECONDS ? 'warning' : 'neutral');
}

/** @param {VocabularyTestState} test */
function progressText(test) {
  const { position, total, item, adaptiveStage, stagePosition, stageTotal, runningRange } = test;
  if (item.targets) return `难度 ${(item.level ?? 0) / 1000} · 第 ${position} / ${total} 组`;
  if (hasCurriculumLayout(test)) {
    return `${position} / ${total} · 预计词汇量：${runningRange ? rangeLabel(runningRange) : '定位中'}`;
  }
  if (adaptiveStage === 'routing' || adaptiveStage === 'focus') {
    const stage = STAGES[adaptiveStage];
    return `${stage.label} · 第 ${stagePosition ?? position} / ${stageTotal ?? stage.total} 题`;
  }
  const difficulty = adaptiveStage === 'per_item' && item.difficultyLabel;
  return [`第 ${position} / ${total} 题`, difficulty].filter(Boolean).join(' · ');
}

/** @param {VocabularyTestState} test */
function wordCard(test) {
  const { item, feedback, pendingSelection } = test;
  const verdict = feedback?.answers[0];
  const state = {
    attribute: 'data-vst-option',
    selected: verdict ? verdict.selectedOption : pendingSelection,
    answer: verdict?.correctOption,
    locked: !awaitsAnswer(test),
  };
  const options = (item.options ?? []).map(({ id, text }) => ({ value: id, label: text }));
  const none = hasCurriculumLayout(test) && quizOption({ value: 'none', label: '没有正确答案' }, null, state);
  const unknown = html`<button type="button" class="quiz-option" data-action="vst-unknown" ${state.locked && 'disabled'}>
    <span class="grow">不认识</span>
  </button>`;
  // When no option has the meaning, the colours alone would not tell it.
  const hint =
    verdict?.correctOption === 'none'
      ? verdict.correctText
      : item.context
        ? '选择划线词的含义'
        : '选择中文释义';
  return card(
    { className: 'quiz-card' },
    html`<div class="vocabulary-word" tabindex="-1">
      <strong lang="en">${item.word}</strong>
      ${item.context && html`<p lang="en">${markedContext(item.context)}</p>`}
      <p class="muted small">${hint}</p>
    </div>`,
    quizOptions(options, state),
    html`<div class="quiz-options vocabulary-escapes">${none}${unknown}</div>`,
  );
}

/** @param {string} context */
function markedContext(context) {
  // Splitting at a captured pattern puts the tested word at the odd places.
  return context.split(/<([^<>]+)>/).map((piece, index) => (index % 2 ? html`<u>${piece}</u>` : piece));
}

/** @param {VocabularyTestState} test */
function groupCard(test) {
  const { item, matches, feedback } = test;
  const { words = [], targets = [] } = item;
  const locked = !awaitsAnswer(test);
  const items = [{ value: '', label: '选择单词' }, ...words.map((word) => ({ value: word, label: word }))];
  const rows = targets.map(({ id, definition }, index) => {
    const verdict = feedback?.answers[index];
    const attrs = { 'data-vlt-target': id, 'aria-label': definition };
    return html`<div class="spread">
      <span class="grow">${definition}</span>
      ${verdict && badge(verdict.correctText, verdict.isCorrect ? 'success' : 'danger')}
      ${select({ items, value: matches[id] ?? '', compact: true, disabled: locked, attrs })}
    </div>`;
  });
  const submit = button('提交本组', {
    variant: 'primary',
    action: 'submit-vlt-cluster',
    disabled: locked || !targets.every(({ id }) => matches[id]),
  });
  return card(
    { className: 'quiz-card' },
    cluster(words.map((word) => badge(word, 'brand'))),
    rows,
    actionRow(button('不认识', { action: 'vst-unknown', disabled: locked }), submit),
  );
}
