import { ALL } from './groups.js';
import { statusOf, typeLabel } from './labels.js';
import { readSnapshot } from './snapshot-text.js';

/** @import { Filter, Group } from './groups.js' */
/** @import { Report } from './reports.js' */

const BYTE_ORDER_MARK = '\ufeff';
const RULE = '='.repeat(72);

/** @type {Map<string, string>} */
const DIRECTIONS = new Map([
  ['zh_to_en', '中文选英文'],
  ['en_to_zh', '英文选中文'],
]);

/** @param {string | number} moment */
const localTime = (moment) => new Date(moment).toLocaleString('zh-CN', { hourCycle: 'h23' });

/**
 * The groups as a text file that any editor on Windows opens correctly.
 * @param {Group[]} groups
 * @param {Pick<Filter, 'status' | 'type'>} filter
 * @param {number} [now]
 */
export function buildTxt(groups, { status, type }, now = Date.now()) {
  const statusText = status === ALL ? '全部状态' : statusOf(status).label;
  const typeText = type === ALL ? '全部反馈类型' : typeLabel(type);
  const lines = [
    'Lumaquill 单词纠错导出',
    `导出时间：${localTime(now)}`,
    `当前筛选：${statusText} / ${typeText}`,
    `共 ${groups.length} 个问题分组，${groups.flatMap(({ reports }) => reports).length} 条反馈`,
    '',
    ...groups.flatMap(groupLines),
  ];
  return BYTE_ORDER_MARK + lines.join('\n').replace(/\r?\n/g, '\r\n');
}

/**
 * @param {Group} group
 * @param {number} index
 */
function groupLines({ word, type, reporterCount, reports }, index) {
  return [
    RULE,
    `${index + 1}. ${word}`,
    `反馈类型：${typeLabel(type)}`,
    `反馈人数：${reporterCount} 人 / ${reports.length} 条`,
    ...reports.flatMap(reportLines),
    '',
  ];
}

/**
 * @param {Report} report
 * @param {number} index
 */
function reportLines(report, index) {
  const { meanings, question } = readSnapshot(report.word_snapshot);
  return [
    '',
    `【反馈 ${index + 1}】`,
    `现有释义：${meanings.join('；') || '未记录'}`,
    '当时选项：',
    ...questionLines(question),
    `用户备注：${report.description || '未填写'}`,
    `词书来源：${report.source_name || report.source_label || '未记录'}`,
    `提交时间：${localTime(report.created_at)}`,
    `处理状态：${statusOf(report.status).label}`,
    ...(report.admin_note ? [`管理员备注：${report.admin_note}`] : []),
  ];
}

/** @param {ReturnType<typeof readSnapshot>['question']} question */
function questionLines(question) {
  if (!question) return ['未记录（旧版反馈未保存当时选项）'];
  return [
    `方向：${DIRECTIONS.get(question.direction) ?? (question.direction || '未知')}`,
    `题目：${question.prompt}`,
    ...question.options.map(({ text, correct }) => `  ${text}${correct ? ' [正确项]' : ''}`),
  ];
}
