// How the administrator's export policy names an official book, and what it allows.

/**
 * @typedef {object} ExportPolicy
 * @property {boolean} allow_all_books
 * @property {string[]} allowed_book_keys
 * @property {string | null} [updated_at]
 */

/** The words of a book that is not official are the learner's own, and no policy limits them. */
export const NOT_OPEN_FOR_EXPORT = '管理员尚未开放这本词书的默写导出';

/**
 * @param {string} contentType `phrase` for a phrase book
 * @param {string} code
 */
export function exportPolicyKey(contentType, code) {
  return `${contentType === 'phrase' ? 'phrase' : 'word'}:${code}`;
}

/**
 * @param {ExportPolicy} policy
 * @param {string} key
 */
export function mayExportBook(policy, key) {
  return policy.allow_all_books !== false || (policy.allowed_book_keys ?? []).includes(key);
}
