import { isUuid } from '../../../lib/ids.js';

/** @typedef {Record<string, any>} Item */

const LONGEST_MEANING = 4000;
/** @type {Record<string, string[]>} */
const OWN_ID_FIELDS = { unmatched: ['userEntryId'], phrase: ['phraseId', 'wordId'] };

/** @param {Item} item */
function identify(item) {
  /** @type {ContentType} */
  const contentType = item.contentType || item.entityType || 'word';
  const fields = [...(OWN_ID_FIELDS[contentType] ?? ['wordId']), 'contentId', 'id', 'word'];
  return { contentType, id: String(fields.map((name) => item[name]).find(Boolean) ?? '') };
}

/** @param {Item} item */
const isFromOwnBook = (item) => Boolean(item.userWordbookId && item.revisionId);

/**
 * An own book may hold one word twice, each time with its own meaning, so its items are told apart by place.
 * @param {Item} item
 */
export function itemKey(item) {
  const { contentType, id } = identify(item);
  if (!isFromOwnBook(item)) return `${contentType}:${id}`;
  const place = item.revisionItemId || item.userEntryId || id;
  return [contentType, 'user', item.userWordbookId, item.revisionId, place].join(':');
}

/**
 * @param {Item} item
 * @returns {AudioItemReference}
 */
export function itemReference(item) {
  const { contentType, id } = identify(item);
  const { userWordbookId, revisionId, revisionItemId, userEntryId } = item;
  const source = { userWordbookId, revisionId, revisionItemId, userEntryId: userWordbookId && userEntryId };
  return {
    key: itemKey(item),
    contentType,
    id,
    ...Object.fromEntries(Object.entries(source).filter(([, value]) => value)),
    ...(!isUuid(id) && { word: item.word, meaning: String(item.meaning ?? '').slice(0, LONGEST_MEANING) }),
  };
}
