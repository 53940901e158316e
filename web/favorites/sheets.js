import { html } from '../lib/html.js';
import { button, input, listGroup, listRow, loadingState, notice, sheet } from '../ui/index.js';
import { LONGEST_NAME } from './books.js';
import { bookMark, countLabel, ofBook } from './pages.js';

/** @import { Content } from '../lib/html.js' */
/** @import { PersonalWordbook } from './books.js' */
/** @import { Read } from './collection.js' */

const cancel = () => button('取消', { action: 'modal-close' });

/** @param {PersonalWordbook | null} book null for a new one */
export function editorSheet(book) {
  const submit = button(book ? '保存' : '创建', {
    type: 'submit',
    variant: 'primary',
    attrs: { form: 'personalWordbookForm' },
  });
  const attrs = { maxlength: LONGEST_NAME, autocomplete: 'off' };
  return sheet(
    { title: book ? '重命名单词本' : '新建单词本', size: 'small', actions: [cancel(), submit] },
    html`<form id="personalWordbookForm" data-wordbook-id="${book?.id}">
      ${input({ label: '名称', name: 'name', value: book?.name, placeholder: '例如：阅读生词', attrs })}
    </form>`,
  );
}

/** @param {PersonalWordbook} book */
export function actionsSheet(book) {
  const attrs = ofBook(book);
  const makeDefault = book.isDefault
    ? listRow({ icon: 'check', title: '当前默认收藏单词本', tone: 'success' })
    : listRow({ icon: 'star', title: '设为默认收藏单词本', action: 'set-default-personal-wordbook', attrs });
  const changes = book.isSystem
    ? listRow({ icon: 'lock', title: '系统单词本不可删除', tone: 'neutral' })
    : [
        listRow({ icon: 'edit', title: '重命名', action: 'rename-personal-wordbook', attrs }),
        listRow({
          icon: 'trash',
          title: '删除单词本',
          tone: 'danger',
          action: 'confirm-delete-personal-wordbook',
          attrs,
        }),
      ];
  return sheet({ title: book.name, size: 'small' }, listGroup({}, makeDefault, changes));
}

/** @param {PersonalWordbook} book */
export function deletionSheet(book) {
  const confirm = button('删除', {
    action: 'delete-personal-wordbook',
    variant: 'destructive',
    attrs: ofBook(book),
  });
  return sheet(
    { title: `删除“${book.name}”`, size: 'small', actions: [cancel(), confirm] },
    html`<p>只删除这个单词本及其中的收录关系，不会删除学习记录。此操作不可撤销。</p>`,
  );
}

/**
 * @param {PersonalWordbook} book
 * @param {Content} choices
 */
export function exportSheet(book, choices) {
  return sheet({ title: '导出', subtitle: book.name, size: 'small' }, listGroup({}, choices));
}

/** @param {string} word */
export function pickerSheet(word) {
  const actions = button('＋ 新建单词本', { action: 'create-personal-wordbook', block: true });
  return sheet(
    { title: '收藏到…', subtitle: word, size: 'small', actions },
    html`<div class="stack" data-picker-books></div>`,
  );
}

/**
 * @param {PersonalWordbook[]} books
 * @param {readonly string[]} heldBy the books that have the word
 * @param {Read} read
 */
export function pickerList(books, heldBy, read) {
  const rows = books.map((book) => {
    const isHeld = heldBy.includes(book.id);
    return listRow({
      leading: bookMark(book),
      title: book.name,
      subtitle: countLabel(book),
      trailing: html`<span class="picker-state">${isHeld ? '已收藏' : '加入'}</span>`,
      action: 'add-word-to-personal-wordbook',
      disabled: isHeld,
      attrs: ofBook(book),
    });
  });
  const failure = read.status === 'error' && notice(read.error, { tone: 'danger', title: '单词本读取失败' });
  return rows.length ? [failure, listGroup({}, rows)] : failure || loadingState();
}
