import { find } from '../lib/dom.js';
import { closeOwnedModal, isOwnedModalCurrent, modalOwnedBy, openModal } from '../lib/modal.js';
import { listRow } from '../ui/index.js';
import { personalWordbookErrorMessage } from './books.js';
import { readDictationItems } from './dictation-items.js';
import { readPersonalWordbookExportItems } from './export-items.js';
import { ofBook } from './pages.js';
import { exportSheet } from './sheets.js';

/** @import { PersonalWordbook, PersonalWordbookItem } from './books.js' */
/** @import { ExportItem } from './export-items.js' */

/**
 * @typedef {import('./dictation-items.js').DictationSources & Pick<App, 'toast' | 'fence' | 'userWordbooks'>} ExportServices
 */

/**
 * Turning a book into something else.
 * @param {ExportServices} services
 * @param {import('./collection.js').Collection} collection
 */
export function createExporting(services, collection) {
  const { toast, fence } = services;
  /** @type {{ action: string, icon: string, title: string, subtitle: string }[]} The rows of the sheet. */
  const exportChoices = [
    {
      action: 'create-wordbook-from-personal-wordbook',
      icon: 'book',
      title: '生成自建词书',
      subtitle: '做成一本可以按计划学习的词书',
    },
  ];

  /** @param {PersonalWordbook} book */
  function showPersonalWordbookExportActions(book) {
    const rows = exportChoices.map((choice) => listRow({ ...choice, attrs: ofBook(book) }));
    openModal(exportSheet(book, rows), { kind: 'personal-wordbook' });
  }

  /**
   * Prepares the book of a row that was clicked, and closes the sheet. Resolves with null when there is
   * nothing to go on with: the learner has been told why, or has left.
   * @template T
   * @param {HTMLButtonElement} row
   * @param {(favorites: PersonalWordbookItem[]) => Promise<T[]>} read
   */
  async function prepare(row, read) {
    const [modal, isSameAccount] = [modalOwnedBy(row), fence()];
    const isCurrent = () => isSameAccount() && isOwnedModalCurrent(modal);
    const bookId = String(row.dataset.wordbookId);
    const label = find(row, '.list-row-text > span');
    const title = label.textContent;
    [row.disabled, label.textContent] = [true, '正在准备...'];
    try {
      await collection.loadPersonalWordbookItems(bookId);
      const favorites = collection.itemsOf(bookId);
      const items = favorites.length ? await read(favorites) : [];
      if (isCurrent() && items.length === 0) toast('当前单词本没有可导出的词条');
      if (!isCurrent() || items.length === 0) return null;
      closeOwnedModal(modal);
      return { bookId, title: collection.personalWordbookById(bookId)?.name ?? '收藏单词', items };
    } catch (error) {
      if (isCurrent()) toast(`准备失败：${personalWordbookErrorMessage(error)}`);
      return null;
    } finally {
      [row.disabled, label.textContent] = [false, title];
    }
  }

  /** @param {HTMLButtonElement} row */
  async function createWordbook(row) {
    const prepared = await prepare(row, (favorites) =>
      readPersonalWordbookExportItems(services, favorites, { forWordbook: true }),
    );
    if (!prepared) return;
    await services.userWordbooks.previewWordSelection({
      title: prepared.title,
      items: prepared.items.map(wordbookEntryOf),
      matches: prepared.items.map(({ match }, index) => ({ ...match, source_order: index + 1 })),
    });
  }

  return {
    exportChoices,
    showPersonalWordbookExportActions,
    createWordbook,
    /** @param {HTMLButtonElement} row */
    prepareDictation: (row) => prepare(row, (favorites) => readDictationItems(services, favorites)),
  };
}

/** @param {ExportItem} item */
function wordbookEntryOf({ inputText, meaningZh }) {
  return { inputText, meaningZh: meaningZh.replace(/\s*\n\s*/g, '；') || '待补充释义' };
}
