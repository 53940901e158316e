import { failure } from '../../failure.js';
import { getWordbook, wordbookCatalogue } from '../authoring/books.js';
import { reviseWordbook } from '../authoring/revising.js';
import { sameJson } from '../authoring/saving.js';
import { document, itemOffset, pageLimit, pairs, title } from '../authoring/schemas.js';
import { readBackFailed } from '../confirmed-writes.js';
import { boolean, id, object, text } from '../schema.js';

/** @import { Row, ToolCall, ToolGroup } from '../types.js' */

/** @type {ToolGroup} */
export const wordbookTools = (services) => [
  {
    name: 'list_wordbooks',
    title: '查询词书',
    description: '读取当前账号拥有或获布置的完整词书目录。',
    run: async (_, call) => ({ wordbooks: await wordbookCatalogue(call) }),
  },
  {
    name: 'get_wordbook',
    title: '读取词书',
    description:
      '分页读取词书真实词条，默认20条、最多50条；完整模式同时返回同一页的完整词条资料。按nextOffset继续直至hasMore=false，不能把当前页宣称为整本。服务端决定权限。',
    inputSchema: object(
      { wordbookId: id, revisionId: id, complete: boolean, offset: itemOffset, limit: pageLimit },
      ['wordbookId'],
    ),
    run: getWordbook,
  },
  {
    name: 'revise_wordbook',
    title: '修改词书',
    description: '继承本人词书为新修订草稿；保留同书ID、学习身份与旧版，修改后save_wordbook。',
    inputSchema: object({ wordbookId: id, revisionId: id, title, description: text(1000), document, pairs }, [
      'wordbookId',
    ]),
    preserveOnEdit: true,
    run: (args, call) => reviseWordbook(services, args, call),
  },
  {
    name: 'correct_wordbook_item',
    title: '纠正词条',
    description: '修正个人词书的英文或中文释义，保留原学习身份和修正历史。',
    inputSchema: object({ revisionItemId: id, word: text(300), meaning: text(1000) }, [
      'revisionItemId',
      'word',
      'meaning',
    ]),
    run: correctItem,
  },
  {
    name: 'archive_wordbook',
    title: '归档词书',
    description: '归档或恢复当前账号有权管理的词书。',
    inputSchema: object({ wordbookId: id, archived: boolean }, ['wordbookId', 'archived']),
    run: archive,
  },
  {
    name: 'delete_wordbook',
    title: '删除词书',
    description: '删除个人自建词书及其私人资料，沿用原确认。',
    inputSchema: object({ wordbookId: id }, ['wordbookId']),
    destructive: {
      titleOf: async ({ wordbookId }, call) => (await listedBook(call, wordbookId))?.title,
      fallbackTitle: '所选个人词书',
    },
    async run({ wordbookId }, call) {
      const deletion = await call.checked(() => services.deleteWordbook(wordbookId));
      if (await listedBook(call, wordbookId)) throw failure('DELETE_UNCONFIRMED', '词书删除尚未完成');
      return announced(call, { ...deletion, deleted: true, verified: true, wordbookId });
    },
  },
];

/** @type {(call: ToolCall, wordbookId: string) => Promise<Row | undefined>} */
async function listedBook(call, wordbookId) {
  return (await wordbookCatalogue(call)).find((book) => book.id === wordbookId);
}

/** @type {(call: ToolCall, result: ToolResult) => Promise<ToolResult>} */
async function announced(call, result) {
  await call.mutated('wordbooks', result);
  return result;
}

/** @type {(args: ToolArguments, call: ToolCall) => Promise<ToolResult>} */
async function correctItem({ revisionItemId, word, meaning }, call) {
  const correction = await call.cloud.correctUserWordbookItem(revisionItemId, word, meaning, call.options);
  const echoed = [correction?.revision_item_id, correction?.display_text, correction?.meaning_zh];
  if (!sameJson(echoed, [revisionItemId, word.trim(), meaning.trim()]))
    throw readBackFailed('词条修正尚未得到确认');
  const result = { saved: true, verified: true, revisionItemId, correction };
  await call.mutated('wordbook-item', result);
  return result;
}

/** @type {(args: ToolArguments, call: ToolCall) => Promise<ToolResult>} */
async function archive({ wordbookId, archived }, call) {
  await call.cloud.archiveUserWordbook(wordbookId, archived, call.options);
  const book = await listedBook(call, wordbookId);
  if ((!book || Boolean(book.archived_at)) !== archived) throw readBackFailed('词书归档状态尚未确认');
  return announced(call, { saved: true, verified: true, wordbookId, archived });
}
