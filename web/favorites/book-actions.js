import { fieldValue, find } from '../lib/dom.js';
import { closeOwnedModal, currentModal, openModal } from '../lib/modal.js';
import { LONGEST_NAME, NAME_RULE, NAME_TAKEN, personalWordbookErrorMessage } from './books.js';
import { actionsSheet, deletionSheet, editorSheet } from './sheets.js';

/** @import { LibraryItem } from '../lib/library-target.js' */
/** @import { PersonalWordbook, PersonalWordbookItem } from './books.js' */

export const BOOK_SHEET_KIND = 'personal-wordbook';
const SHEET = { kind: BOOK_SHEET_KIND };

/**
 * Making, changing and deleting books, and taking words out of them.
 * @param {Pick<App, 'privateLibrary' | 'fence' | 'toast'>} services
 * @param {import('./collection.js').Collection} collection
 */
export function createBookActions({ privateLibrary, fence, toast }, collection) {
  /** @type {LibraryItem | null} The word that the book being made is for. */
  let waitingItem = null;

  /**
   * Runs a change and says how it went. The sheet that it was asked from closes, unless it failed.
   * @param {string} name of the change, in front of "失败"
   * @param {() => Promise<string>} change resolves with what to tell the learner
   */
  async function attempt(name, change) {
    const [isCurrent, modal] = [fence(), currentModal()];
    try {
      const outcome = await change();
      if (!isCurrent()) return;
      closeOwnedModal(modal);
      toast(outcome);
      await collection.applyFavoriteChange();
    } catch (error) {
      if (isCurrent()) toast(`${name}失败：${personalWordbookErrorMessage(error)}`);
    }
  }

  /**
   * @param {PersonalWordbook | null} [book] none makes a new one
   * @param {LibraryItem | null} [item] goes into the new book
   */
  function showPersonalWordbookEditor(book = null, item = null) {
    waitingItem = item;
    /** @type {HTMLInputElement} */
    const field = find(openModal(editorSheet(book), SHEET), 'input');
    field.focus();
    field.select();
  }

  /** @param {HTMLFormElement} form */
  async function submitName(form) {
    /** @type {HTMLButtonElement} */
    const submit = find(document, `[type="submit"][form="${form.id}"]`);
    const { wordbookId } = form.dataset;
    const name = fieldValue(form, 'name').trim();
    submit.disabled = true;
    if (wordbookId) await attempt('重命名', () => rename(wordbookId, name));
    else await attempt('创建', () => create(name, waitingItem));
    submit.disabled = false;
    await collection.loadPersonalWordbooks(true);
  }

  /**
   * @param {string} name
   * @param {LibraryItem | null} item
   */
  async function create(name, item) {
    checkName(name);
    const book = await privateLibrary.createPersonalWordbook(name);
    if (item) await privateLibrary.addWordToPersonalWordbook(item, book.id);
    return '单词本已创建';
  }

  /**
   * @param {string} bookId
   * @param {string} name
   */
  async function rename(bookId, name) {
    checkName(name, bookId);
    await privateLibrary.renamePersonalWordbook(bookId, name);
    return '单词本名称已更新';
  }

  /**
   * A new name is only queued, so the service's refusal would come after the learner was told it had worked.
   * @param {string} name
   * @param {string} [ownId]
   */
  function checkName(name, ownId) {
    if (!name || [...name].length > LONGEST_NAME) throw new Error(NAME_RULE);
    const isTaken = collection.view().books.some((book) => book.name === name && book.id !== ownId);
    if (isTaken) throw new Error(NAME_TAKEN);
  }

  return {
    showPersonalWordbookEditor,
    submitName,
    /** @param {PersonalWordbook} book */
    showPersonalWordbookActions: (book) => openModal(actionsSheet(book), SHEET),
    /** @param {PersonalWordbook} book */
    showDeletePersonalWordbookConfirmation: (book) => openModal(deletionSheet(book), SHEET),

    /** @param {PersonalWordbook} book */
    makeDefault: (book) =>
      attempt('设置', async () => {
        await privateLibrary.setDefaultPersonalWordbook(book.id);
        return '默认收藏单词本已更新';
      }),

    /** @param {PersonalWordbook} book */
    remove: (book) =>
      attempt('删除', async () => {
        await privateLibrary.deletePersonalWordbook(book.id);
        return '单词本已删除，学习记录已保留';
      }),

    /** @type {(bookId: string, item: PersonalWordbookItem) => Promise<void>} */
    removeWord: (bookId, item) =>
      attempt('移除', async () => {
        const favorite = await privateLibrary.removeWordFromPersonalWordbook(bookId, item);
        return favorite.is_favorite ? '已从当前单词本移除，其他单词本仍保留' : '已取消收藏';
      }),

    /** @param {PersonalWordbookItem} item */
    removeEverywhere: (item) =>
      attempt('取消', async () => {
        await privateLibrary.removeWordFromAllPersonalWordbooks(item);
        return '已取消收藏';
      }),
  };
}
