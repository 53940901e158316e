import { formatTime } from '../../lib/dates.js';
import { html } from '../../lib/html.js';
import {
  badge,
  button,
  card,
  chip,
  cluster,
  emptyState,
  errorState,
  loadingState,
  notice,
  page,
  segmented,
} from '../../ui/index.js';
import { formatCreatedAt } from '../created-at.js';
import { choicesOf, DIRECTION_LABELS, ERROR_TYPE_LABELS } from '../labels.js';

/** @import { Access, AnswerItem, Mark } from './assessment.js' */

/**
 * @typedef {object} AnswerView
 * @property {'idle' | 'loading' | 'error' | 'ready'} status
 * @property {string} [paperId]
 * @property {string} [error]
 * @property {Access} [access]
 * @property {Map<string, Mark> | null} [marks] while the learner is assessing
 * @property {boolean} [sending]
 */

const RELOAD = 'reload-dictation-answer';

/** @param {AnswerView} view */
export function answerPage(view) {
  const { title = '默写试卷', createdAt } = view.access ?? {};
  return page({ title, subtitle: createdAt && `生成时间：${formatCreatedAt(createdAt)}` }, content(view));
}

/** @param {AnswerView} view */
function content(view) {
  const { status, error, access } = view;
  const actions = button('重新读取', { icon: 'refresh', action: RELOAD });
  if (status === 'loading') return loadingState(html`正在验证二维码...<br />正在读取答案开放状态`);
  if (status === 'error')
    return errorState('暂时无法读取答案', { text: error || '请检查网络后重试。', actions });
  if (!access) {
    return emptyState('没有待查看的试卷', {
      icon: 'file',
      text: '请重新扫描试卷上的二维码。访问令牌不会保存在本机学习数据中。',
    });
  }
  if (access.status === 'invalid') {
    return errorState('试卷暂不可访问', {
      icon: 'lock',
      text: '试卷不在当前账号的布置范围，或已被取消。',
      actions,
    });
  }
  return access.status === 'open' ? openPaper(access, view) : closedPaper(access);
}

/** @param {Access} access */
function closedPaper({ scheduledOpenAt }) {
  return emptyState('答案暂未开放', {
    icon: 'clock',
    text: scheduledOpenAt ? `预计 ${formatTime(scheduledOpenAt)} 开放` : '请等待出题人开放答案',
    actions: button('刷新开放状态', { icon: 'refresh', action: RELOAD }),
  });
}

/**
 * @param {Access} access
 * @param {AnswerView} view
 */
function openPaper({ direction, items, assessment }, { marks, sending = false }) {
  const submitted = assessment?.status === 'submitted';
  const skipped = assessment?.status === 'skipped' && !marks;
  const intro = submitted
    ? '以下记录为已提交的学生自评，不能自行修改。'
    : marks
      ? '请为每题选择“答对了”或“答错了”；答错后需选择错误类型。'
      : '你可以只核对答案，也可以提交学生自评用于后续分析。';
  const header = {
    title: '答案已开放',
    subtitle: `${DIRECTION_LABELS[String(direction)]} · 共 ${items.length} 题`,
    actions: !submitted && !marks && startButtons(skipped, sending),
  };
  return [
    submitted && scoreCard(assessment),
    skipped && notice('未生成成绩、逐题错误或错词回流。需要时仍可重新开始自评。', { title: '已跳过自评' }),
    card(
      header,
      html`<p class="muted small">${intro}</p>`,
      html`<ol class="answer-list" ${sending && html`inert`}>${items.map((item) => answerRow(item, marks))}</ol>`,
    ),
    marks && submitBar(marks.size, items.length, sending),
  ];
}

/**
 * @param {boolean} skipped
 * @param {boolean} disabled
 */
function startButtons(skipped, disabled) {
  return [
    !skipped && button('跳过自评', { variant: 'ghost', disabled, action: 'skip-dictation-assessment' }),
    button(skipped ? '重新自评' : '开始逐题自评', {
      variant: 'primary',
      disabled,
      action: 'start-dictation-assessment',
    }),
  ];
}

/**
 * @param {number} marked
 * @param {number} total
 * @param {boolean} disabled
 */
function submitBar(marked, total, disabled) {
  const label = disabled ? '正在提交...' : '提交学生自评';
  return html`<div class="answer-submit spread">
    <span class="muted small">已自评 ${marked} / ${total} 题</span>
    ${cluster(
      button('暂不自评', { variant: 'ghost', disabled, action: 'stop-dictation-assessment' }),
      button(label, { variant: 'primary', disabled, action: 'submit-dictation-assessment' }),
    )}
  </div>`;
}

/** @param {NonNullable<Access['assessment']>} assessment */
function scoreCard({ scorePercent, correctCount, wrongCount, itemCount }) {
  return card(
    { className: 'answer-score' },
    html`<strong>${LumaquillDictationAssessment.formatScore(scorePercent)}<small>分</small></strong>
      <span class="grow muted">正确 ${correctCount} · 错误 ${wrongCount} · 共 ${itemCount} 题</span>`,
    wrongCount > 0 && button('查看重点加强', { variant: 'soft', icon: 'target', route: 'weak-words' }),
  );
}

/**
 * @param {AnswerItem} item
 * @param {AnswerView['marks']} marks
 */
function answerRow(item, marks) {
  return html`<li class="answer-row">
    <span class="muted small">${item.sortOrder}</span>
    <p><small>题目</small>${item.promptText}</p>
    <p class="answer-text"><small>答案</small>${item.answerText}</p>
    ${marks ? markControls(item, marks.get(item.paperItemId)) : recordedMark(item)}
  </li>`;
}

/**
 * @param {AnswerItem} item
 * @param {Mark | undefined} mark
 */
function markControls({ paperItemId, sortOrder }, mark) {
  const attrs = { 'data-paper-item': paperItemId };
  const verdict = segmented({
    label: `第 ${sortOrder} 题自评`,
    attribute: 'data-dictation-mark',
    current: mark && (mark.selfCorrect ? 'correct' : 'wrong'),
    items: [
      { value: 'correct', label: '答对了', attrs },
      { value: 'wrong', label: '答错了', attrs },
    ],
  });
  if (mark?.selfCorrect !== false) return verdict;
  const types = choicesOf(ERROR_TYPE_LABELS).map(({ value, label }) =>
    chip(label, { selected: mark.errorType === value, attrs: { ...attrs, 'data-dictation-mark': value } }),
  );
  return [verdict, cluster(types)];
}

/** @param {Mark} mark */
function recordedMark({ selfCorrect, errorType }) {
  if (selfCorrect === null) return null;
  return selfCorrect
    ? badge('自评正确', 'success')
    : badge(`自评错误 · ${ERROR_TYPE_LABELS[errorType ?? 'other']}`, 'danger');
}
