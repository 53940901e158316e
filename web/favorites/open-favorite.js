import { errorMessage, warn } from '../lib/errors.js';

/** @import { PersonalWordbookItem } from './books.js' */

/**
 * Shows a favourite as the dictionary shows a hit.
 * @param {App} app
 * @param {PersonalWordbookItem} favorite
 */
export async function openFavorite(app, favorite) {
  const { contentType, targetKey, userEntryId } = favorite;
  const [isSameAccount, { route }] = [app.fence(), app.state];
  const isCurrent = () => isSameAccount() && app.state.route === route;
  const hit = {
    ...favorite,
    result_key: userEntryId ? `user:${userEntryId}` : `pack:${contentType}:${targetKey}`,
    source_label: '我的收藏',
    local_item: await readOwnEntry(app, favorite),
  };
  try {
    await app.lookup.openGlobalDictionaryResult(hit, isCurrent);
  } catch (error) {
    if (isCurrent()) app.toast(errorMessage(error, '该词条暂时无法打开'));
  }
}

/**
 * An own entry as its word book has it. Once that book is gone, the favourite's own texts are all there is.
 * @param {App} app
 * @param {PersonalWordbookItem} favorite
 */
async function readOwnEntry(app, { userEntryId, user_wordbook_id: wordbookId, revision_id: revisionId }) {
  if (!userEntryId || !wordbookId || !revisionId) return undefined;
  const { readRevision } = app.userWordbooks.revisions;
  const revision = await readRevision(wordbookId, revisionId).catch(warn('Own entry could not be read'));
  return revision?.items.find((item) => item.userEntryId === userEntryId);
}
