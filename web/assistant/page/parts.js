import { findAll } from '../../lib/dom.js';
import { markupText, paint } from '../../lib/html.js';

/** @type {Record<string, string>} */
export const STATUS_LABELS = {
  planning: '正在处理',
  running: '正在执行',
  waiting: '等待回复',
  paused: '任务待继续',
  completed: '已完成',
  cancelled: '已停止',
  error: '未完成',
};

/** @type {WeakMap<Element, string>} */
const painted = new WeakMap();

/**
 * The attributes of a control of this page.
 * @param {string} action
 * @param {string | number} [id] what it acts on
 */
export function control(action, id) {
  return { 'data-assistant': action, 'data-id': id };
}

/**
 * Leaves a region alone unless its markup has changed, so that selections and folded parts stay as they are, and
 * gives the focus back to the same control.
 * @param {HTMLElement} region
 * @param {import('../../lib/html.js').Content} content
 */
export function repaint(region, content) {
  const text = markupText(content);
  if (painted.get(region) === text) return;
  const { activeElement } = document;
  const focused =
    activeElement instanceof HTMLElement && region.contains(activeElement) && activeElement.dataset;
  paint(region, content);
  painted.set(region, text);
  if (!focused) return;
  findAll(region, '[data-assistant]')
    .find(({ dataset }) => dataset.assistant === focused.assistant && dataset.id === focused.id)
    ?.focus({ preventScroll: true });
}
