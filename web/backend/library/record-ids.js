/** The prefixes of records that come in numbers; the rest of the id is given beside each. */
export const BOOK = 'book:'; // book id
export const FAVORITE = 'favorite:'; // target key
export const NOTE = 'note:'; // target key
export const PRACTICE = 'practice:'; // book id
export const FEEDBACK = 'feedback:'; // report id
export const RICH = 'rich:'; // revision id, then perhaps ":" and an item id
export const IMPORT_RECEIPT = 'import-result:'; // request id

export const DEFAULT_BOOK = 'defaultBook';
export const BOOK_ACCESS = 'favoriteBookAccess';
export const FAVORITE_LIST_STATE = 'favoriteListState';
export const NOTE_LIST = 'noteList';
export const SETTINGS = 'settings';
export const FAVORITE_MIGRATION = 'legacyFavoriteMigration';

const LARGE_RECORDS = [NOTE, RICH];

/**
 * The prefix of a record that is too large to load at start-up, and is read when it is needed.
 * @param {string} id
 */
export function largePrefixOf(id) {
  return LARGE_RECORDS.find((prefix) => id.startsWith(prefix));
}
