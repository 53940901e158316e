import { studyItemCacheKey, wordIdOf } from '../../lib/items.js';
import { failure } from '../failure.js';

const LARGEST_QUANTITY = 25_000;

/** @param {StudyItem} item */
const keysOf = (item) => [wordIdOf(item), item.revisionItemId, studyItemCacheKey(item)];

/**
 * The named items, or the first so many. An id that names none of them fails the whole request.
 * @param {readonly StudyItem[]} items
 * @param {{ itemIds?: string[], quantity?: number }} request
 */
export function selectItems(items, { itemIds = [], quantity = LARGEST_QUANTITY }) {
  const wanted = new Set(itemIds);
  const named = items.filter((item) => !wanted.size || keysOf(item).some((key) => key && wanted.has(key)));
  const found = new Set(named.flatMap(keysOf));
  if (itemIds.some((id) => !found.has(id)))
    throw failure('ASSISTANT_ITEM_SCOPE_MISMATCH', '部分指定词条不在当前可访问词书中');
  if (!Number.isInteger(quantity) || quantity < 1 || quantity > LARGEST_QUANTITY)
    throw failure('INVALID_ARGUMENTS', '词条数量无效');
  if (!named.length) throw failure('ASSISTANT_ITEMS_EMPTY', '当前范围没有可用词条');
  return named.slice(0, quantity);
}
