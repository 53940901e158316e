// What the learner reads in the chat when an action has done its work: what happened, to how many items, and
// where a file went. The engine closes a task with these when the model has nothing to add.

/** @type {Record<string, string>} */
const PRACTICES = {
  new: '新学',
  review: '复习',
  history: '历史复习',
  weak: '重点加强',
  'book-review': '全书复习',
  grammar: '语法练习',
  knowledge: '构词练习',
  listening: '随身听',
  'audio-dictation': '随手拼',
  quick: '筛词',
  confusion: '辨析练习',
  'vocabulary-test': '词汇量测试',
};

/** @param {string} filename */
export const savedFile = (filename) => `文件“${filename}”已保存到“下载”文件夹`;

/** @param {number | undefined} count */
const ofItems = (count) => (Number.isInteger(count) ? `，共${count}个词` : '');

/**
 * @param {ToolResult} result of a practice that has begun
 * @param {string} mode
 */
export function practiceSummary({ studentId, itemCount, title, questionCount, started }, mode) {
  if (studentId) return `已开始带背${ofItems(itemCount)}`;
  const practice = PRACTICES[mode] ?? '练习';
  const course = title
    ? `「${title}」${Number.isInteger(questionCount) ? `，共${questionCount}题` : ''}`
    : '';
  return `${started ? '已开始' : '已打开'}${practice}${course}${ofItems(itemCount)}`;
}

/** @param {ToolResult} result of an opened book */
export const bookSummary = ({ title, itemCount, activated }) =>
  `已打开${title ? `《${title}》` : '词书'}${Number.isInteger(itemCount) ? `，共${itemCount}个词条` : ''}` +
  (activated ? '，并设为当前在背' : '');

/** @param {ToolResult} result of a dictation export */
export function dictationSummary({ format, outputMode, itemCount, filename }) {
  const made =
    format === 'csv' ? '已导出默写 CSV' : `已导出${outputMode === 'online' ? '在线默写卷' : '默写 PDF'}`;
  return `${made}${Number.isInteger(itemCount) ? `，共${itemCount}题` : ''}${filename ? `；${savedFile(filename)}` : ''}`;
}

/** @param {ToolResult} result of a records export */
export const recordsSummary = ({ recordCount, filename }) =>
  `已导出学习记录${Number.isInteger(recordCount) ? `，共${recordCount}条答题记录` : ''}；${savedFile(filename)}`;
