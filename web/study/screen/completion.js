// What the study screen says when the queue has run out.
import { html } from '../../lib/html.js';
import { appIcon, button, cluster } from '../../ui/index.js';

/** @import { Content } from '../../lib/html.js' */

/** @type {Record<string, string>} */
const TITLES = { review: '今日到期复习完成', history: '本轮历史积压复习完成', quick: '本轮快速筛词完成' };

/**
 * @param {{ title: Content, icon?: string, lines?: Content[], actions: Content }} parts
 */
export function completionCard({ title, icon = 'check', lines = [], actions }) {
  return html`<article class="study-card study-completion">
    <div class="study-completion-picture"><span class="study-completion-mark">${appIcon(icon)}</span></div>
    <h1>${title}</h1>
    ${lines.map((line) => html`<p>${line}</p>`)} ${cluster(actions)}
  </article>`;
}

/**
 * @param {string} label
 * @param {string} mode
 * @param {'primary' | 'secondary'} [variant]
 */
function startButton(label, mode, variant = 'primary') {
  return button(label, { variant, size: 'large', attrs: { 'data-start-study': mode } });
}

const homeButton = () => button('回到首页', { size: 'large', route: 'home' });
const otherBookButton = () => button('选择其他词书', { size: 'large', route: 'books' });

/**
 * @param {App} app
 * @param {string} mode
 */
export function completionMarkup(app, mode) {
  const dueEntries = app.progress.allDueProgressEntries();
  const book = app.plan.bookMetrics(dueEntries);
  const task = app.plan.todayTaskMetrics(dueEntries, book);
  if (mode === 'new' && book.complete) return bookFinished(app.book.currentBookTitle(), book, task.due);
  if (mode === 'new' && task.remainingNew > 0) return queueUnavailable(task.remainingNew);

  const stillDue = mode === 'review' && task.due > 0;
  const title = mode === 'new' ? `今日${task.newLabel}学习完成` : (TITLES[mode] ?? '当前队列已完成');
  return completionCard({
    title: stillDue ? `还有 ${task.due} 个词待复习` : title,
    icon: stillDue ? 'clock' : 'check',
    lines: [`今日新学 ${task.newCount}词 · 已复习 ${task.reviewedCount}词`],
    actions: [nextAction(app, mode, task), homeButton()],
  });
}

/**
 * @param {App} app
 * @param {string} mode
 * @param {ReturnType<App['plan']['todayTaskMetrics']>} task
 */
function nextAction(app, mode, { due, bookComplete, remainingNew, pendingNewQueue, newLabel }) {
  const backlog = mode === 'history' ? app.progress.historicalDueProgressEntries().length : 0;
  if (backlog) return startButton(`继续处理 ${backlog}`, 'history');
  if (due) return startButton(`继续复习 ${due}`, 'review');
  if (bookComplete) return [startButton('全书复习', 'book-review'), otherBookButton()];
  if (remainingNew || pendingNewQueue) return startButton(`学习${newLabel}`, 'new');
  const { extraBatch } = app.state.settings;
  const attrs = { 'data-count': extraBatch };
  return button(`再学 ${extraBatch} 个`, { variant: 'primary', size: 'large', action: 'add-more', attrs });
}

/**
 * @param {string} title
 * @param {{ learned: number, total: number }} book
 * @param {number} due
 */
function bookFinished(title, { learned, total }, due) {
  return completionCard({
    title: '词书初学完成',
    icon: 'trophy',
    lines: [html`<strong>《${title}》</strong> ${learned} / ${total} 已完成`, '到期复习照常安排。'],
    actions: [
      due > 0 && startButton(`继续复习 ${due}`, 'review'),
      startButton('全书复习', 'book-review', due ? 'secondary' : 'primary'),
      otherBookButton(),
      homeButton(),
    ],
  });
}

/** @param {number} pendingNewGoal */
function queueUnavailable(pendingNewGoal) {
  return completionCard({
    title: '新词队列暂时不可用',
    icon: 'refresh',
    lines: [`今日目标还差 ${pendingNewGoal} 个，当前词书并未完成。请重新读取词书后继续，学习进度不会丢失。`],
    actions: [
      button('重新读取并继续', { variant: 'primary', size: 'large', action: 'retry-new-study' }),
      button('查看词书', { size: 'large', route: 'books' }),
    ],
  });
}
