import { failure } from '../../failure.js';
import { confirmedWrite, readBackFailed } from '../confirmed-writes.js';
import { ADMINISTRATORS, requireRole } from '../definition.js';
import { libraryItemOf, textOfItem } from '../library-items.js';
import { boolean, enumeration, freeObject, id, object, text } from '../schema.js';
import { stableId } from '../values.js';

/** @import { ReportPage } from '../../../backend/library/feedback.js' */
/** @import { Row, Tool, ToolGroup } from '../types.js' */

const PAGE_SIZE = 100;
const FEEDBACK_TYPES = [
  'meaning',
  'similar_options',
  'part_of_speech',
  'phonetic',
  'pronunciation',
  'example',
  'collocation',
  'inflection_derivation',
  'other',
];

/** @type {ToolGroup} */
export const feedbackTools = () => [
  {
    name: 'submit_feedback',
    title: '提交反馈',
    description: '提交用户明确描述的词条纠错，复用原私人反馈通道，保存后回读。描述最多500字。',
    inputSchema: object(
      { item: freeObject, feedbackType: enumeration(...FEEDBACK_TYPES), description: text(500) },
      ['item', 'feedbackType', 'description'],
    ),
    run: submitFeedback,
  },
  {
    name: 'list_feedback',
    title: '查询反馈',
    description: '读取本人反馈或管理员有权处理的反馈。',
    inputSchema: object({ admin: boolean }),
    run({ admin }, call) {
      if (!admin) return call.library.listFeedback();
      requireRole(call, ADMINISTRATORS);
      return call.library.listAdminFeedback();
    },
  },
  {
    name: 'process_feedback',
    title: '处理反馈',
    description: '管理员按实际反馈身份更新处理状态与回复并回读。',
    inputSchema: object(
      {
        reportId: id,
        ownerId: id,
        status: enumeration('in_progress', 'resolved', 'rejected'),
        note: text(2000),
      },
      ['reportId', 'ownerId', 'status'],
    ),
    roles: ADMINISTRATORS,
    async run({ reportId, ownerId, status, note = '' }, { library }) {
      await library.updateFeedback(reportId, status, note.trim(), ownerId);
      const report = await findReport(library.listAdminFeedback, reportId, ownerId);
      if (report?.status !== status || report?.admin_note !== note.trim())
        throw readBackFailed('反馈处理尚未回读确认');
      return { saved: true, verified: true, report, summary: '反馈处理结果已保存' };
    },
  },
];

/** @type {NonNullable<Tool['run']>} */
async function submitFeedback(args, call) {
  const { item } = args;
  const [word, description] = [textOfItem(item), args.description.trim()];
  if (!word) throw failure('CONTENT_NOT_FOUND', '请先读取反馈对应的真实词条');
  const operationId = await stableId(call.owner, call.context.operationId, args);
  const row = {
    ...(await libraryItemOf(call, item)),
    operation_id: operationId,
    word_text: word,
    word_snapshot: item,
    source_id:
      item.source_id || item.book_id || item.bookId || item.user_wordbook_id || item.userWordbookId || null,
    source_name: item.source_name || item.book_name || item.bookName || '',
    feedback_type: args.feedbackType,
    description,
  };
  await confirmedWrite(call, call.library.submitFeedback(row));

  const report = await findReport(call.library.listFeedback, operationId, call.owner);
  if (report?.description !== description || report?.word_text !== word)
    throw readBackFailed('反馈保存尚未回读确认');
  return { saved: true, verified: true, report, summary: `已提交 ${word} 的反馈` };
}

/**
 * @param {(paging: { cursor: string | null, limit: number }) => Promise<ReportPage>} list
 * @param {string} reportId
 * @param {string} ownerId
 * @param {string | null} [cursor]
 * @returns {Promise<Row | undefined>}
 */
async function findReport(list, reportId, ownerId, cursor = null) {
  const page = await list({ cursor, limit: PAGE_SIZE });
  if (page.offline) throw failure('SAVE_UNCONFIRMED', '反馈保存尚未得到云端确认');
  const report = page.items.find((row) => row.id === reportId && row.user_id === ownerId);
  return report || !page.cursor ? report : findReport(list, reportId, ownerId, page.cursor);
}
