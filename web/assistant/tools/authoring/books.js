// Finding and reading a book of any kind.

import { errorMessage } from '../../../lib/errors.js';
import { isUuid } from '../../../lib/ids.js';
import { canManageTeacherContent } from '../../../lib/roles.js';
import { failure } from '../../failure.js';
import { bookNamed, officialBooks, officialItems } from './source-tables.js';

/** @import { Row, ToolCall } from '../types.js' */
/** @typedef {{ wordbookId: string, revisionId?: string }} OwnReference */
/** @typedef {{ wordbookId: string, title: string, readItems: () => Promise<Row[]> }} OtherBook */

export const PAGE_SIZE = 20;

const unreadable = () =>
  failure(
    'WORDBOOK_READ_DENIED',
    '未找到该词书，或当前账号无权读取该词书；请先使用 list_wordbooks / list_favorites / list_builtin_content 查询当前可用的词书中文名称后重试',
    { recoverable: true },
  );

/**
 * Own books, the teacher's books, then assigned ones.
 * @param {ToolCall} call
 */
export async function wordbookCatalogue({ cloud, options, profile }) {
  const lists = await Promise.all([
    cloud.getUserWordbooks('mine', options),
    canManageTeacherContent(profile) ? cloud.getUserWordbooks('teacher', options) : [],
    cloud.getUserWordbooks('assigned', options),
  ]);
  return lists.flat();
}

/** @type {(call: ToolCall, args: ToolArguments) => Promise<OwnReference | OtherBook>} */
export async function resolveBook(call, { wordbookId: reference, revisionId }) {
  const books = await wordbookCatalogue(call);
  const own = books.find((book) =>
    [book.id, book.current_revision_id, book.revision?.id].includes(reference),
  );
  // A student may read the revision that was assigned, which need not be the latest.
  if (own)
    return {
      wordbookId: own.id,
      revisionId: own.id === reference ? revisionId || own.revision?.id : reference,
    };

  const official = bookNamed(await officialBooks(call), reference);
  if (official)
    return { wordbookId: official.id, title: official.name, readItems: () => officialItems(call, official) };
  const favorites = bookNamed(await call.library.getPersonalWordbooks({ catalogOnly: true }), reference);
  if (!favorites) return { wordbookId: reference, revisionId };
  const readItems = () => call.library.getPersonalWordbookItems(favorites.id);
  return { wordbookId: favorites.id, title: favorites.name, readItems };
}

/**
 * The whole revision, or one page of it.
 * @type {(call: ToolCall, book: OwnReference, range?: { offset?: number, limit: number }) => Promise<Row & { items: Row[] }>}
 */
export async function readRevision({ cloud, options }, { wordbookId, revisionId }, range) {
  if (!isUuid(wordbookId)) throw unreadable();
  const reading = cloud.getUserWordbookItems(wordbookId, {
    ...options,
    revisionId,
    ...range,
    singlePage: Boolean(range),
  });
  return reading.catch((error) => {
    throw /Not allowed to read this wordbook/i.test(errorMessage(error)) ? unreadable() : error;
  });
}

/** @type {(offset: number, limit: number, totalCount: number) => Row} */
export function pagePosition(offset, limit, totalCount) {
  const hasMore = offset + limit < totalCount;
  return { offset, limit, totalCount, nextOffset: hasMore ? offset + limit : null, hasMore };
}

/** @type {(args: ToolArguments, call: ToolCall) => Promise<ToolResult>} */
export async function getWordbook(args, call) {
  const { offset = 0, limit = PAGE_SIZE } = args;
  const book = await resolveBook(call, args);
  /** @param {number} total */
  function positionIn(total) {
    if (!(offset <= total)) throw failure('INVALID_PAGE_RESULT', '词书分页读取结果无效');
    return pagePosition(offset, limit, total);
  }
  if ('readItems' in book) {
    const all = await book.readItems();
    const title = isUuid(book.title) ? '所选词书' : book.title;
    return {
      wordbookId: book.wordbookId,
      title,
      items: all.slice(offset, offset + limit),
      ...positionIn(all.length),
    };
  }

  const { wordbook, revision, items, pagination } = await readRevision(call, book, { offset, limit });
  const position = positionIn(pagination.total_count);
  if (position.hasMore && !items.length)
    throw failure('INVALID_PAGE_RESULT', '词书分页缺少后续条目，请重试读取');
  const page = {
    wordbookId: wordbook.id,
    title: revision.title_snapshot,
    wordbook,
    revision,
    items: items.map(shortItem),
    ...position,
  };
  if (!args.complete) return page;

  const revisionId = args.revisionId || revision?.id || wordbook?.current_revision_id;
  if (!revisionId) throw failure('REVISION_NOT_FOUND', '词书版本身份无效');
  const document = await call.library.getRichRevision(revisionId);
  if (!document) return { ...page, document: null };
  if (document.entries.length !== position.totalCount)
    throw failure('INVALID_PAGE_RESULT', '完整词书资料数量不一致，请重试读取');
  return { ...page, document: { ...document, entries: document.entries.slice(offset, offset + limit) } };
}

/** @param {Row} row */
function shortItem({ revision_item_id, user_entry_id, display_text, meaning_zh, lexical_type, ...row }) {
  const target = { word_id: row.studied_word_id, phrase_id: row.studied_phrase_id };
  return { revision_item_id, user_entry_id, display_text, meaning_zh, lexical_type, ...target };
}
