/** @import { Tone } from '../ui/element.js' */

/** @type {Record<string, string>} In the order of the form. */
export const FEEDBACK_TYPES = {
  meaning: '中文释义有误',
  similar_options: '选项意思过于相似',
  part_of_speech: '词性有误',
  phonetic: '音标有误',
  pronunciation: '发音有误',
  example: '例句有误',
  collocation: '固定搭配有误',
  inflection_derivation: '词形 / 派生词有误',
  other: '其他',
};

/** @type {Record<string, { label: string, tone: Tone }>} */
export const STATUSES = {
  pending: { label: '待处理', tone: 'warning' },
  in_progress: { label: '处理中', tone: 'brand' },
  resolved: { label: '已修复', tone: 'success' },
  rejected: { label: '已驳回', tone: 'neutral' },
};

export const TYPE_CHOICES = Object.entries(FEEDBACK_TYPES).map(([value, label]) => ({ value, label }));

export const SERVICE_UNAVAILABLE = '反馈服务暂不可用';

/** @param {string} type */
export function typeLabel(type) {
  return FEEDBACK_TYPES[type] ?? (type || FEEDBACK_TYPES.other);
}

/** @param {string} status */
export function statusOf(status) {
  return STATUSES[status] ?? { ...STATUSES.pending, label: status || '未知' };
}

/** @param {Record<string, any>} report */
export function wordOf(report) {
  return String(report.word_text || report.display_text || '未知单词');
}

/** @param {string} status */
export function isHandled(status) {
  return status === 'resolved' || status === 'rejected';
}
