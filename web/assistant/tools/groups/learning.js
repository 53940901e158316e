import { failure } from '../../failure.js';
import { boolean, id, integer, object } from '../schema.js';
import { weakItems } from '../weak-items.js';

/** @import { Row, Tool, ToolGroup } from '../types.js' */

const PAGE_SIZE = { recent: 10, history: 100 };

/** @type {ToolGroup} */
export const learningTools = () => [
  {
    name: 'get_learning_data',
    title: '读取学习数据',
    description: '读取本人或有权查看学生的完整学情、日记录、词书任务和测评；不把生成内容记成真实成绩。',
    inputSchema: object({ studentId: id }),
    async run({ studentId }, { owner, cloud, options }) {
      if (studentId && studentId !== owner) {
        const dashboard = await cloud.getStudentDashboard(studentId, options);
        // The server hides a stranger's rows, which must not read as a student who has learnt nothing.
        if (!dashboard.profile) throw failure('STUDENT_SCOPE_DENIED', '当前账号无权查看该学生');
        return dashboard;
      }
      const [diagnosis, assessments, tasks] = await Promise.all([
        cloud.getLearningDiagnosisFacts(options),
        cloud.getCompletedVocabularyTests(options),
        cloud.getLearningTasksForStudent(owner, options),
      ]);
      return { diagnosis, assessments, tasks };
    },
  },
  {
    name: 'get_weak_words',
    title: '查询薄弱词',
    description: '读取本人或有权查看学生的真实薄弱词和错误次数，可据此整理词书。',
    inputSchema: object({ studentId: id }),
    run: async ({ studentId }, call) => ({ items: await weakItems(call, studentId || call.owner) }),
  },
  {
    name: 'get_word_error_history',
    title: '查询错题统计',
    description:
      '读取本人实际背词首答错次。问最近错词时设置days，未指定天数用30，按期间错次每词汇总；present:true直接显示。' +
      '省略days时分页读取全部历史的累计错次、正确次数和最近答错时间。此统计不含具体错因或拼写输入。',
    inputSchema: object({
      days: integer(1, 999),
      limit: integer(1, 500),
      offset: integer(0, 1_000_000),
      present: boolean,
    }),
    presentResult: true,
    planningHints: ['错过', '错题', '错词', '答错', '错误次数', '常错', '统计'],
    run: wordErrorHistory,
  },
];

/** @type {NonNullable<Tool['run']>} */
async function wordErrorHistory({ days, limit, offset = 0, present }, { cloud, options }) {
  /** @type {Row} */
  const page = days
    ? await cloud.getRecentWordErrorSummary({ ...options, days, limit: limit ?? PAGE_SIZE.recent, offset })
    : await cloud.getWordErrorSummary({ ...options, limit: limit ?? PAGE_SIZE.history, offset });
  if (!Array.isArray(page?.items))
    throw failure('WORD_ERROR_HISTORY_UNAVAILABLE', '暂时无法读取错词记录，请重试');
  return {
    totalErrorWords: page.total_error_words,
    totalWrongEvents: page.total_wrong_events,
    offset: page.offset,
    limit: page.limit,
    totalReturned: page.items.length,
    hasMore: page.has_more,
    nextOffset: page.next_offset,
    items: page.items,
    ...(days && { days }),
    ...(present && { presentation: { text: errorList(page, days) } }),
  };
}

/**
 * @param {Row} page
 * @param {number} [days]
 */
function errorList({ items, offset, has_more }, days) {
  const period = days ? `近${days}天` : '历史';
  if (!items.length) return offset > 0 ? '这页没有其他错词。' : `${period}没有答错的单词。`;
  const title = `${period}错词${has_more && offset === 0 ? `（前${items.length}个）` : ''}`;
  /** @param {Row} item */
  const line = (item) => `${item.word ?? item.display_text} · ${item.wrong_count} 次`;
  return [title, ...items.map(line)].join('\n');
}
