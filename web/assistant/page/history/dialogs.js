import { closest, fieldValue, find } from '../../../lib/dom.js';
import { errorMessage } from '../../../lib/errors.js';
import { html } from '../../../lib/html.js';
import { closeOwnedModal, isOwnedModalCurrent, openModal } from '../../../lib/modal.js';
import { button, input, select, sheet, showFormError, whileFormWaits } from '../../../ui/index.js';
import { TOP_LEVEL } from './listing.js';

/** @import { Content } from '../../../lib/html.js' */
/** @import { HistoryFolder, PageContext } from '../types.js' */

const FORM_ID = 'assistantHistoryForm';
const FIELD = 'value';
const MOST_FOLDERS_PER_PAGE = 40;

/**
 * The changes to conversations and folders that need a word from the learner.
 * @param {PageContext} page
 * @param {import('./listing.js').Listing} listing
 */
export function createDialogs({ engine, update }, listing) {
  const { entries, folders } = listing;
  /** @type {{ modal: HTMLElement, save: (value: string) => Promise<unknown> } | null} */
  let shown = null;

  /**
   * @param {{ title: string, body: Content, destroys?: boolean }} dialog
   * @param {(value: string) => Promise<unknown>} save
   */
  function ask({ title, body, destroys }, save) {
    const variant = destroys ? 'destructive' : 'primary';
    const actions = [
      html`<div class="sheet-error"></div>`,
      button('取消', { action: 'modal-close' }),
      button(destroys ? '删除' : '保存', { variant, type: 'submit', attrs: { form: FORM_ID } }),
    ];
    const form = html`<form id="${FORM_ID}" class="stack">${body}</form>`;
    const modal = openModal(sheet({ title, size: 'small', actions }, form), { kind: 'assistant-history' });
    shown = { modal, save };
    const name = modal.querySelector('input');
    name?.focus();
    name?.select();
  }

  /** @param {string} value */
  const nameField = (value) => input({ label: '名称', name: FIELD, value, attrs: { autocomplete: 'off' } });

  async function allFolders() {
    /** @type {HistoryFolder[]} */
    const all = [];
    let cursor = null;
    do {
      const page = await engine.listFolders({ limit: MOST_FOLDERS_PER_PAGE, cursor });
      all.push(...page.items);
      cursor = page.nextCursor;
    } while (cursor);
    return all;
  }

  /**
   * Changes a conversation or a folder, and its row with it.
   * @param {string} id
   * @param {{ title?: string, pinned?: boolean, folderId?: string }} changes
   */
  async function change(id, changes) {
    if (folders.has(id)) folders.set(id, await engine.updateFolder(id, changes));
    else entries.set(id, await engine.updateHistory(id, changes));
  }

  return {
    change,
    close: () => closeOwnedModal(shown?.modal),

    createFolder() {
      ask({ title: '新建文件夹', body: nameField('') }, async (title) => {
        const folder = await engine.createFolder(title);
        folders.set(folder.id, folder);
      });
    },

    /** @param {string} id */
    rename(id) {
      const row = folders.get(id) ?? entries.get(id);
      ask({ title: '重命名', body: nameField(row?.title ?? '') }, (title) => change(id, { title }));
    },

    /** @param {string} id */
    async move(id) {
      const choices = (await allFolders()).map((folder) => ({ value: folder.id, label: folder.title }));
      const items = [{ value: TOP_LEVEL, label: '不放入文件夹' }, ...choices];
      const body = select({ label: '文件夹', name: FIELD, items, value: entries.get(id)?.folderId });
      ask({ title: '移动到文件夹', body }, (folderId) => change(id, { folderId }));
    },

    /** @param {string} id */
    remove(id) {
      if (folders.has(id)) {
        const body = html`<p>删除文件夹后，其中会话会移回全部记录，保留会话和附件。</p>`;
        return ask({ title: '删除文件夹', body, destroys: true }, async () => {
          await engine.deleteFolder(id);
          await listing.load(TOP_LEVEL);
        });
      }
      const body = html`<p>删除本机会话和附件后无法恢复。已保存的词书和学习进度不受影响。</p>`;
      ask({ title: '删除会话', body, destroys: true }, async () => {
        await engine.deleteHistory(id);
        entries.delete(id);
      });
    },

    /** @param {EventTarget | null} target */
    handleSubmit(target) {
      if (!shown || !closest(target, `#${FORM_ID}`)) return false;
      const { modal, save } = shown;
      /** @type {HTMLFormElement} */
      const form = find(modal, 'form');
      const value = fieldValue(form, FIELD);
      return whileFormWaits(form, '保存中...', () => save(value))
        .then(() => closeOwnedModal(modal))
        .catch(
          (error) => isOwnedModalCurrent(modal) && showFormError(form, errorMessage(error, '操作未能保存')),
        )
        .finally(update);
    },
  };
}
