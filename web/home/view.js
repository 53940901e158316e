import { newItemsLeft } from '../lib/day-task.js';
import { html } from '../lib/html.js';
import {
  badge,
  button,
  card,
  iconButton,
  listGroup,
  listRow,
  loadingState,
  page,
  progressBar,
  section,
  stats,
} from '../ui/index.js';

/** @import { Content } from '../lib/html.js' */

/**
 * @typedef {object} HomeContext
 * @property {string} nickname empty for a guest
 * @property {number} hour
 * @property {boolean} guest
 * @property {Pick<Settings, 'extraBatch' | 'reviewHistoryDays'>} settings
 * @property {Content} shortcuts
 * @property {Content} [invitations] teachers' invitations waiting for an answer
 */

const SECONDS_PER_NEW_ITEM = 30;
const SECONDS_PER_REVIEW = 8;

/** @type {[beforeHour: number, text: string][]} */
const GREETINGS = [
  [6, '夜深了'],
  [11, '早上好'],
  [14, '中午好'],
  [18, '下午好'],
];

/**
 * @param {HomeFigures} figures
 * @param {HomeContext} context
 */
export function homePage(figures, context) {
  return page(
    { className: 'home' },
    studyCard(figures, context),
    context.invitations,
    html`<div class="columns">
      ${todaySection(figures)}
      ${section(
        { title: isPhraseBook(figures) ? '当前词组书' : '当前词书', aside: `${figures.book.percent}%` },
        bookCard(figures),
        attentionRows(figures, context.settings.reviewHistoryDays),
      )}
    </div>`,
    section({ title: '快捷工具', aside: '长按拖动' }, context.shortcuts),
  );
}

/** @param {HomeFigures} figures */
function todaySection(figures) {
  if (figures.dayUnknown) {
    return section(
      { title: '今日任务' },
      card({ className: 'home-task' }, loadingState('正在读取今日任务…')),
    );
  }
  return section({ title: '今日任务', aside: `${figures.task.percent}%` }, taskCard(figures));
}

/** @param {HomeFigures} figures */
function isPhraseBook({ task }) {
  return task.newLabel === '新词组';
}

/**
 * @param {HomeFigures} figures
 * @param {HomeContext} context
 */
function studyCard(figures, context) {
  const { book, task } = figures;
  const greeting = GREETINGS.find(([before]) => context.hour < before)?.[1] ?? '晚上好';
  const learning = task.bookComplete
    ? { label: '整本初学', value: book.learned, unit: `/${book.total}`, hint: '初学完成' }
    : { label: `今日${task.newLabel}`, value: task.newCount, unit: `/${task.target}` };
  const review = {
    size: /** @type {const} */ ('large'),
    icon: 'history',
    attrs: { 'data-home-study': 'review' },
  };
  const reviewable = figures.dayUnknown || task.due > 0 || context.guest;
  // Last time's figures of the day are not today's: the places stay, so that nothing moves when they come.
  const figuresOfDay = figures.dayUnknown
    ? [task.bookComplete ? learning : { ...learning, value: '—', unit: '' }, { label: '待复习', value: '—' }]
    : [learning, { label: '待复习', value: task.due }];
  return html`<section class="home-hero">
    <h1 class="truncate">${context.nickname ? `${context.nickname}，${greeting}！` : greeting}</h1>
    ${stats(figuresOfDay)}
    <div class="cluster">
      ${learnButton(figures, context.settings.extraBatch)}
      ${button('复习', { ...review, disabled: !reviewable })}
    </div>
  </section>`;
}

/**
 * @param {HomeFigures} figures
 * @param {number} extraBatch
 */
function learnButton(figures, extraBatch) {
  const { book, task } = figures;
  const look = /** @type {const} */ ({ variant: 'primary', size: 'large', disabled: book.total === 0 });
  if (task.bookComplete) {
    return button('全书复习', { ...look, icon: 'repeat', attrs: { 'data-home-study': 'book-review' } });
  }
  if (!figures.dayUnknown && task.newCount >= task.target && !task.pendingNewCount) {
    const attrs = { 'data-count': extraBatch, 'data-requires-account': true };
    const label = `再学 ${extraBatch} ${isPhraseBook(figures) ? '组' : '个'}`;
    return button(label, { ...look, icon: 'plus', action: 'add-more', attrs });
  }
  return button('新学', { ...look, icon: 'study', attrs: { 'data-home-study': 'new' } });
}

/** @param {HomeFigures} figures */
function taskCard({ book, task, taskSource }) {
  const unfinished = task.bookComplete ? '继续完成今天的复习' : '继续完成今天的目标';
  const reviewed = { label: '今日复习', value: task.reviewCompletedCount, unit: `/${task.reviewTarget}` };
  const newLeft = newItemsLeft(task, task.pendingNewCount);
  // Words begun today count as learnt above, yet still have passes to go: said, so that the sums agree.
  const begun = newLeft - task.remainingNew;
  const counts = task.bookComplete
    ? [
        { label: '整本初学', value: book.learned, unit: `/${book.total}` },
        reviewed,
        { label: '待复习', value: task.due },
      ]
    : [
        { label: '今日新学', value: task.newCount, unit: `/${task.target}` },
        reviewed,
        {
          label: '剩余任务',
          value: newLeft + task.due,
          hint: begun > 0 && `含 ${begun} 个未学完的新词`,
        },
      ];
  const adjust = /** @type {const} */ ({
    size: 'small',
    action: 'daily-target',
    attrs: { 'data-requires-account': true },
  });
  return card(
    { className: 'home-task' },
    taskSource && badge(taskSource, 'brand'),
    html`<div class="spread">
      <strong>${task.complete ? '今日任务已完成 ✓' : unfinished}</strong>
      <span class="cluster">
        <span class="muted small">${timeEstimate(task)}</span>
        ${!task.bookComplete && iconButton('sliders', '调整今日新词', adjust)}
      </span>
    </div>`,
    progressBar(task.percent, { label: '今日任务', tone: task.complete ? 'success' : undefined }),
    stats(counts),
    task.due > 0 && html`<p class="muted small">待复习含今日到期 ${task.dueToday} · 逾期 ${task.overdue}</p>`,
  );
}

/** @param {HomeTask} task */
function timeEstimate(task) {
  const seconds =
    newItemsLeft(task, task.pendingNewCount) * SECONDS_PER_NEW_ITEM + task.due * SECONDS_PER_REVIEW;
  return seconds > 0 ? `预计还需 ${Math.ceil(seconds / 60)} 分钟` : '已完成';
}

/** @param {HomeFigures} figures */
function bookCard({ book, bookTitle, badge: cover, dayUnknown }) {
  return card(
    { route: 'quick', className: 'home-book' },
    html`<span class="home-book-cover">${cover}</span>
      <span class="home-book-text">
        <strong class="truncate">${bookTitle}</strong>
        <span class="muted small"
          >初学 ${book.learned}/${book.total} · 已掌握 ${book.mastered}${!dayUnknown && ` · 待复习${book.due}`}</span
        >
        ${progressBar(book.percent, { label: '初学进度' })}
      </span>`,
  );
}

/**
 * @param {HomeFigures} figures
 * @param {number} historyDays
 */
function attentionRows({ weakCount, backlogCount }, historyDays) {
  const backlog = {
    icon: 'archive',
    title: '历史积压',
    subtitle: `最近${historyDays}天之外`,
    route: 'review-backlog',
  };
  return listGroup(
    {},
    listRow({ icon: 'flame', title: '重点加强', value: `${weakCount} 词`, route: 'weak-words' }),
    backlogCount > 0 && listRow({ ...backlog, value: `${backlogCount} 词` }),
  );
}
