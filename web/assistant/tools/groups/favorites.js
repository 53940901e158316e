import { confirmedWrite, readBackFailed } from '../confirmed-writes.js';
import { askToConfirm } from '../definition.js';
import { libraryItemOf } from '../library-items.js';
import { enumeration, freeObject, id, integer, object, requireArguments, text } from '../schema.js';
import { normalized, stableId } from '../values.js';

/** @import { Row, Tool, ToolCall, ToolGroup } from '../types.js' */

const PAGE_SIZE = 50;
const WORKFLOW_HINT =
  "收藏制词书直接create_wordbook({ title, sourceRef: { kind: 'favorite_wordbook', id: 'default' } })一步保存。";

/** @type {NonNullable<Tool['destructive']>} */
const BOOK_NAMING = {
  titleOf: async ({ wordbookId }, call) => (await booksOf(call)).find((book) => book.id === wordbookId)?.name,
  fallbackTitle: '所选收藏词本',
};

/** @type {ToolGroup} */
export const favoriteTools = () => [
  {
    name: 'list_favorites',
    title: '查询收藏',
    description:
      '分页查询当前账号收藏；制词书直接create_wordbook(sourceRef:favorite_wordbook)，勿搬运完整词表。',
    inputSchema: object({
      wordbookId: id,
      query: text(120),
      offset: integer(0, 25_000),
      limit: integer(1, 200),
    }),
    run: listFavorites,
  },
  {
    name: 'manage_favorite_wordbook',
    title: '管理收藏词本',
    description:
      '创建、重命名、设默认或删除收藏词本。rename/set_default/delete前必须先list_favorites获取真实wordbookId，禁止猜测ID。删除会使用原确认。',
    inputSchema: object(
      { action: enumeration('create', 'rename', 'set_default', 'delete'), wordbookId: id, name: text(120) },
      ['action'],
    ),
    preserveOnEdit: ({ action }) => action === 'create',
    run: (args, call) => BOOK_ACTIONS[args.action](args, call),
  },
  {
    name: 'change_favorite',
    title: '修改收藏',
    description: '将指定词条加入或移出收藏词本，使用原收藏数据通道。',
    inputSchema: object({ action: enumeration('add', 'remove'), wordbookId: id, item: freeObject }, [
      'action',
      'item',
    ]),
    run: changeFavorite,
  },
];

/** @param {ToolCall} call */
function booksOf({ library }) {
  return library.getPersonalWordbooks({ catalogOnly: true });
}

/** @type {NonNullable<Tool['run']>} */
async function listFavorites({ wordbookId, ...paging }, { library }) {
  const { query, offset = 0, limit = PAGE_SIZE } = paging;
  const wordbooks = await library.getPersonalWordbooks();
  const favorites = await (wordbookId
    ? library.getPersonalWordbookItems(wordbookId)
    : library.getAllFavorites());
  const matching = favorites.filter(
    ({ is_favorite, display_text, meaning_zh }) =>
      is_favorite &&
      [display_text, meaning_zh].some((field) => normalized(field).includes(normalized(query))),
  );
  const page = matching.slice(offset, offset + limit);
  const hasMore = offset + page.length < matching.length;
  return {
    wordbooks,
    items: Object.keys(paging).length ? page : matching,
    modelResult: {
      wordbooks: wordbooks.map((book) => ({ id: book.id, name: book.name, isDefault: book.is_default })),
      ...{ totalCount: matching.length, offset, limit, returnedCount: page.length, hasMore },
      nextOffset: hasMore ? offset + page.length : null,
      items: page.map(modelItem),
      workflowHint: WORKFLOW_HINT,
    },
  };
}

/** @param {Row} favorite */
function modelItem({ display_text, meaning_zh, content_type, word_id, phrase_id, user_entry_id }) {
  const ids = { wordId: word_id, phraseId: phrase_id, userEntryId: user_entry_id ?? undefined };
  return { word: display_text, meaning: meaning_zh, contentType: content_type, ...ids };
}

/** @type {Record<string, NonNullable<Tool['run']>>} */
const BOOK_ACTIONS = {
  async create(args, call) {
    requireArguments(args, 'name');
    const { owner, context, library } = call;
    const name = args.name.trim();
    /** @param {string} purpose */
    const derived = (purpose) => stableId(owner, purpose, context.operationId || context.callId, name);
    const ids = {
      id: await derived('favorite-wordbook'),
      operationId: await derived('favorite-wordbook-op'),
    };
    await confirmedWrite(call, library.createPersonalWordbook(name, ids));
    return readBack(call, ids.id, (book) => book?.name === name, `已创建收藏词本“${name}”`);
  },

  async rename(args, call) {
    requireArguments(args, 'wordbookId', 'name');
    const name = args.name.trim();
    await confirmedWrite(call, call.library.renamePersonalWordbook(args.wordbookId, name));
    return readBack(call, args.wordbookId, (book) => book?.name === name, `收藏词本已改名为“${name}”`);
  },

  async set_default(args, call) {
    requireArguments(args, 'wordbookId');
    await confirmedWrite(call, call.library.setDefaultPersonalWordbook(args.wordbookId));
    return readBack(call, args.wordbookId, (book) => book?.is_default, '已设为默认收藏词本');
  },

  async delete(args, call) {
    requireArguments(args, 'wordbookId');
    const refusal = await askToConfirm(call, 'delete_favorite_wordbook', args, BOOK_NAMING);
    if (refusal) return { ...refusal, question: '请确认删除这个收藏词本' };
    await confirmedWrite(call, call.library.deletePersonalWordbook(args.wordbookId));
    return { ...(await readBack(call, args.wordbookId, (book) => !book, '已删除收藏词本')), deleted: true };
  },
};

/**
 * @param {ToolCall} call
 * @param {string} wordbookId
 * @param {(book: Row | undefined) => unknown} isAsAsked
 * @param {string} summary
 */
async function readBack(call, wordbookId, isAsAsked, summary) {
  const book = (await booksOf(call)).find((listed) => listed.id === wordbookId);
  if (!isAsAsked(book)) throw readBackFailed('收藏词本修改回读未确认');
  await call.mutated('favorite-books', { wordbookId });
  return { saved: true, verified: true, wordbookId, book: book ?? null, summary };
}

/** @type {NonNullable<Tool['run']>} */
async function changeFavorite(args, call) {
  const { library } = call;
  const item = await libraryItemOf(call, args.item);
  const favorite = args.action === 'add';
  const wordbookId = args.wordbookId || (await booksOf(call)).find((book) => book.is_default)?.id;
  await confirmedWrite(
    call,
    favorite
      ? library.addWordToPersonalWordbook(item, args.wordbookId)
      : library.removeWordFromPersonalWordbook(wordbookId, item),
  );

  const memberships = await library.getPersonalWordbookMemberships(item);
  const isInBook = memberships.some((membership) => membership.wordbook_id === wordbookId);
  if (isInBook !== favorite) throw readBackFailed('收藏修改尚未回读确认');
  const summary = favorite ? `已收藏 ${item.display_text}` : `已将 ${item.display_text} 移出收藏词本`;
  return { saved: true, verified: true, favorite, wordbookId, memberships, summary };
}
