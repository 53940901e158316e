// The tasks that a teacher sets on an official book.

/** @typedef {Record<string, any>} LearningTask */

/** @type {Record<string, string>} */
const STATUS_LABELS = { active: '进行中', completed: '已完成', expired: '已到期', cancelled: '已替换' };

/**
 * @param {LearningTask} task
 * @param {string} day
 * @returns {string}
 */
export function effectiveTaskStatus({ status, due_date: due }, day) {
  return status === 'active' && due && due < day ? 'expired' : status;
}

/**
 * Whether it sets that day's book and target.
 * @param {LearningTask} task
 * @param {string} day
 */
export function isTaskRunning(task, day) {
  return effectiveTaskStatus(task, day) === 'active' && task.start_date <= day;
}

/**
 * @param {LearningTask} task
 * @param {string} day
 */
export function taskStatusLabel(task, day) {
  const status = effectiveTaskStatus(task, day);
  return STATUS_LABELS[status] ?? status;
}

/** @param {LearningTask} task */
export function taskTerms(task) {
  return `每日新词 ${task.daily_new_words} · 按系统到期复习 · 截止 ${task.due_date}`;
}

/** @param {LearningTask} task */
export function taskPeriod(task) {
  return `${task.start_date} 至 ${task.due_date}`;
}
