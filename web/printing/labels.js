/** @type {Record<string, string>} */
export const DIRECTION_LABELS = { en_to_zh: '英文 → 中文', zh_to_en: '中文 → 英文' };

/** @type {Record<string, string>} */
export const POLICY_LABELS = { immediate: '立即开放', scheduled: '定时开放', manual: '手动开放' };

/** @type {Record<string, string>} In the order of the answer page's chips. */
export const ERROR_TYPE_LABELS = {
  spelling: '拼写错误',
  forgotten: '没想起',
  confused: '容易混淆',
  omitted: '漏写',
  other: '其他',
};

/** @type {Record<string, string>} In the order of the select. Four of them are mastery stages. */
export const RANGE_LABELS = {
  weak: '重点加强',
  learning: '学习中',
  consolidating: '巩固中',
  today: '今日新词',
  review: '今日复习',
  custom: '自定义日期',
  mastered: '已掌握',
  unseen: '未学习',
  all: '全部词汇',
};

/** @type {Record<string, string>} */
export const OUTPUT_MODE_LABELS = { online: '联网二维码版', offline: '离线普通版' };

/** @type {Record<string, string>} */
export const PRINT_TYPE_LABELS = {
  en_to_zh: '英文默中文',
  zh_to_en: '中文默英文',
  answers: '带答案词表',
  guide: '教师带背提纲',
};

/** @param {Record<string, string>} labels */
export function choicesOf(labels) {
  return Object.entries(labels).map(([value, label]) => ({ value, label }));
}

/**
 * @param {Record<string, string>} labels
 * @param {unknown} value
 */
export function isKnown(labels, value) {
  return typeof value === 'string' && Object.hasOwn(labels, value);
}
