import { formatTime } from '../../../lib/dates.js';
import { attributes, html } from '../../../lib/html.js';
import { appIcon, button, emptyState, iconButton, loadingState, notice } from '../../../ui/index.js';
import { isActive } from '../../engine/task.js';
import { STATUS_LABELS, control } from '../parts.js';
import { TOP_LEVEL } from './listing.js';

/** @import { Content } from '../../../lib/html.js' */
/** @import { HistoryEntry, HistoryFolder, HistoryRow } from '../types.js' */

/**
 * @typedef {object} SheetView
 * @property {import('./listing.js').Listing} listing
 * @property {string} currentId
 * @property {Set<string>} collapsed
 * @property {string} menuId the row whose menu is open
 * @property {string} swipedId
 */

/** @param {SheetView} view */
export function sheetMarkup(view) {
  const { level, loading, error } = view.listing.state;
  const title = level === null ? '全部会话' : (view.listing.folders.get(level)?.title ?? '记录');
  const isTop = level === TOP_LEVEL;
  const rows = [...(isTop ? foldersMarkup(view) : []), ...entriesMarkup(view, level)].filter(Boolean);
  const retry = button('重试', { size: 'small', attrs: control('history-retry') });
  return html`<div class="assistant-history-mask" ${attributes(control('history-close'))}></div>
    <aside class="assistant-history" role="dialog" aria-label="${title}" tabindex="-1">
      <header>
        ${!isTop && iconButton('chevron-left', '返回', { attrs: control('history-level', TOP_LEVEL) })}
        <h2 class="truncate grow">${title}</h2>
        ${isTop && button('全部会话', { variant: 'ghost', size: 'small', attrs: control('history-all') })}
        ${isTop && iconButton('plus', '新建文件夹', { attrs: control('folder-create') })}
        ${iconButton('close', '关闭', { attrs: control('history-close', 'button') })}
      </header>
      <div class="assistant-history-list" data-drop-folder="${level}">
        ${error && notice(error, { tone: 'danger', actions: retry })}${rows}
        ${loading ? loadingState(undefined, { compact: true }) : !rows.length && !error && emptyState('暂无记录', { icon: 'history' })}
      </div>
    </aside>`;
}

/** @type {(label: string, action: string, id?: string) => Content} */
const moreButton = (label, action, id) =>
  button(label, { variant: 'ghost', size: 'small', block: true, attrs: control(action, id) });

/** @param {SheetView} view */
function foldersMarkup(view) {
  const { sortedFolders, state } = view.listing;
  const folders = sortedFolders().map((folder) => folderMarkup(view, folder));
  return [...folders, state.folderCursor && moreButton('更多文件夹', 'history-more-folders')];
}

/**
 * @param {SheetView} view
 * @param {HistoryFolder} folder
 */
function folderMarkup(view, folder) {
  const { id, title } = folder;
  const isOpen = !view.collapsed.has(id);
  const face = html`
    <button type="button" aria-expanded="${String(isOpen)}" ${attributes(control('folder-toggle', id))}>
      ${appIcon(isOpen ? 'chevron-down' : 'chevron-right')}${appIcon('folder')}
      <strong class="truncate">${title}</strong>${pinMark(folder)}
    </button>
    ${iconButton('plus', `在「${title}」中新建任务`, { size: 'small', attrs: control('new', id) })}
  `;
  return html`<section class="assistant-folder" data-drop-folder="${id}">
    ${rowMarkup(view, 'folder', folder, face)}
    ${isOpen && html`<div class="assistant-folder-entries">${entriesMarkup(view, id)}</div>`}
  </section>`;
}

/**
 * @param {SheetView} view
 * @param {string | null} level
 */
function entriesMarkup(view, level) {
  const rows = view.listing.entriesOf(level).map((entry) => {
    const current = { 'aria-current': entry.id === view.currentId && 'true' };
    const face = html`<button type="button" ${attributes({ ...control('history-open', entry.id), ...current })}>
      <span class="assistant-row-text">
        <span class="truncate">${entry.title || '新任务'}</span><small>${formatTime(entry.updatedAt)}</small>
      </span>
      ${pinMark(entry)}${statusMark(entry)}
    </button>`;
    return rowMarkup(view, 'task', entry, face);
  });
  const isOwnLevel = level === view.listing.state.level;
  return [
    ...rows,
    view.listing.hasMore(level) && moreButton('更多记录', 'history-more', isOwnLevel ? '' : String(level)),
  ];
}

/** @param {{ pinned: boolean }} row */
function pinMark({ pinned }) {
  return pinned && html`<span class="assistant-pin" role="img" aria-label="已置顶">${appIcon('pin')}</span>`;
}

/** @param {HistoryEntry} entry */
function statusMark(entry) {
  const label = STATUS_LABELS[entry.status];
  if (isActive(entry)) return html`<span class="spinner" role="img" aria-label="${label}"></span>`;
  return entry.unread
    ? html`<span class="assistant-unread" role="img" aria-label="未读"></span>`
    : html`<small>${label}</small>`;
}

/**
 * @param {SheetView} view
 * @param {HistoryRow['kind']} kind
 * @param {{ id: string, pinned: boolean }} row
 * @param {Content} face
 */
function rowMarkup({ menuId, swipedId }, kind, { id, pinned }, face) {
  /** @type {(role?: string) => (operation: string[]) => Content} */
  const operationAs =
    (role) =>
    ([action, label]) =>
      html`<button type="button" ${attributes({ role, ...control(action, id) })}>${label}</button>`;
  const [pin, rename, remove] = [
    ['row-pin', pinned ? '取消置顶' : '置顶'],
    ['row-rename', '重命名'],
    ['row-delete', '删除'],
  ];
  const own = kind === 'task' ? ['row-move', '移动到文件夹'] : ['history-level', '打开文件夹'];
  const menu = {
    ...control('row-menu', id),
    'aria-haspopup': 'menu',
    'aria-expanded': String(id === menuId),
  };
  return html`<div class="assistant-row ${id === swipedId && 'is-swiped'}" data-row="${kind}" data-id="${id}">
    <div class="assistant-row-track">
      <div class="assistant-row-face">${face}${iconButton('more', '更多操作', { size: 'small', attrs: menu })}</div>
      <div class="assistant-row-actions" ${attributes({ inert: id !== swipedId })}>
        ${[pin, rename, remove].map(operationAs())}
      </div>
    </div>
    ${id === menuId && html`<div class="assistant-menu" role="menu">${[pin, rename, own, remove].map(operationAs('menuitem'))}</div>`}
  </div>`;
}
