import { errorMessage } from '../lib/errors.js';

/** @import { PersonalWordbookItem } from './books.js' */

/**
 * Shows a favourite as the dictionary shows a hit.
 * @param {App} app
 * @param {PersonalWordbookItem} favorite
 */
export async function openFavorite(app, favorite) {
  const { contentType, targetKey, userEntryId } = favorite;
  const isCurrent = app.fence();
  const hit = {
    ...favorite,
    result_key: userEntryId ? `user:${userEntryId}` : `pack:${contentType}:${targetKey}`,
    source_label: '我的收藏',
  };
  try {
    await app.lookup.openGlobalDictionaryResult(hit, isCurrent);
  } catch (error) {
    if (isCurrent()) app.toast(errorMessage(error, '该词条暂时无法打开'));
  }
}
