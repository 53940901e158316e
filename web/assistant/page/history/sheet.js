// The history sheet: opening conversations, and keeping them in order.

import { closest, findAll } from '../../../lib/dom.js';
import { repaint } from '../parts.js';
import { createDialogs } from './dialogs.js';
import { createGestures } from './gestures.js';
import { TOP_LEVEL, createListing } from './listing.js';
import { sheetMarkup } from './view.js';

/** @import { HistoryEntry, PageContext } from '../types.js' */

/** @type {Record<string, number>} */
const MENU_STEPS = { ArrowDown: 1, ArrowUp: -1 };

/**
 * @param {PageContext} page
 * @param {{ onOpened: () => unknown }} listener
 */
export function createHistorySheet(page, { onOpened }) {
  const { engine, root, update, attempt } = page;
  const listing = createListing(page);
  const dialogs = createDialogs(page, listing);
  const state = { open: false, switching: false, menuId: '', swipedId: '' };
  /** @type {Set<string>} */
  const collapsed = new Set();
  /** @type {{ id: string, title: string } | undefined} Where the conversation that has not begun will go. */
  let chosenFolder;
  /** @type {HTMLElement | undefined} */
  let region;

  const gestures = createGestures({
    onSwiped: (swipedId) => set({ swipedId, menuId: '' }),
    onDropped(id, folderId) {
      const isMoved = listing.state.level !== null && listing.entries.get(id)?.folderId !== folderId;
      if (isMoved) attempt('移动未能保存', () => dialogs.change(id, { folderId }));
    },
    onEnded: update,
  });

  /** @param {Partial<typeof state>} changes */
  function set(changes) {
    Object.assign(state, changes);
    update();
  }

  /** @param {string} selector */
  const focus = (selector) => findAll(root, selector).at(0)?.focus();

  function close() {
    if (!state.open) return;
    gestures.cancel();
    dialogs.close();
    listing.clear();
    set({ open: false, menuId: '', swipedId: '' });
  }

  /** @param {string} menuId */
  function showMenu(menuId) {
    const before = state.menuId;
    set({ menuId, swipedId: '' });
    focus(menuId ? '[role="menuitem"]' : `[data-assistant="row-menu"][data-id="${before}"]`);
    findAll(root, '[role="menu"]').at(0)?.scrollIntoView({ block: 'nearest' });
  }

  /** @type {(fallback: string, change: () => Promise<unknown>) => Promise<void>} */
  async function switchConversation(fallback, change) {
    set({ switching: true });
    await attempt(fallback, async () => {
      await change();
      close();
    });
    set({ switching: false });
    if (!state.open) focus('#aiAssistantForm textarea');
  }

  /** @type {(operate: (id: string) => unknown) => (id: string) => unknown} */
  const rowOperation = (operate) => (id) => {
    showMenu('');
    return operate(id);
  };

  function back() {
    if (!state.open) return false;
    if (state.menuId || state.swipedId) showMenu('');
    else if (listing.state.level !== TOP_LEVEL) listing.load(TOP_LEVEL);
    else dismiss();
    return true;
  }

  function dismiss() {
    close();
    focus('[data-assistant="history"]');
  }

  /** @type {Record<string, (id: string) => unknown>} */
  const actions = {
    history() {
      state.open = true;
      listing.load(TOP_LEVEL);
    },
    new: (folderId) =>
      switchConversation(folderId ? '新任务未能开始' : '新对话未能开始', async () => {
        await engine.newTask({ folderId });
        chosenFolder = listing.folders.get(folderId);
      }),
    'history-open': (id) =>
      switchConversation('记录无法打开', async () => {
        await engine.openHistory(id);
        chosenFolder = undefined;
        onOpened();
      }),
    'history-close': dismiss,
    'history-all': () => listing.load(null),
    'history-level': rowOperation(listing.load),
    'history-retry': () => listing.load(listing.state.level),
    'history-more': (folderId) => listing.loadMore(folderId || listing.state.level),
    'history-more-folders': listing.loadMoreFolders,
    'folder-create': dialogs.createFolder,
    'folder-toggle'(id) {
      if (!collapsed.delete(id)) collapsed.add(id);
      update();
    },
    'row-menu': (id) => showMenu(id === state.menuId ? '' : id),
    'row-pin': rowOperation((id) => {
      const pinned = !(listing.folders.get(id) ?? listing.entries.get(id))?.pinned;
      return attempt('置顶未能保存', () => dialogs.change(id, { pinned }));
    }),
    'row-rename': rowOperation(dialogs.rename),
    'row-move': rowOperation((id) => attempt('文件夹读取失败', () => dialogs.move(id))),
    'row-delete': rowOperation(dialogs.remove),
  };

  /** @param {Event} event */
  function openMenuAt(event) {
    const id = closest(event.target, '[data-row]')?.dataset.id;
    if (!id) return false;
    event.preventDefault();
    gestures.cancel();
    showMenu(id);
    return true;
  }

  /** @param {number} step */
  function moveInMenu(step) {
    const items = findAll(root, '[role="menuitem"]');
    const index = items.findIndex((item) => item === document.activeElement);
    items.at((index + step) % items.length)?.focus();
    return true;
  }

  /** The chosen folder may have been renamed or deleted since. */
  function followChosenFolder() {
    const { level, loading, error, folderCursor } = listing.state;
    const isComplete = level === TOP_LEVEL && !loading && !error && !folderCursor;
    if (state.open && chosenFolder && isComplete) chosenFolder = listing.folders.get(chosenFolder.id);
  }

  return {
    ...{ actions, back, close },
    handleSubmit: dialogs.handleSubmit,
    isOpen: () => state.open,
    isSwitching: () => state.switching,
    chosenFolder: () => chosenFolder,

    /** @param {HTMLElement} element */
    attachTo(element) {
      region = element;
      element.addEventListener('pointerdown', gestures.press);
      element.addEventListener('contextmenu', openMenuAt);
    },

    /** @param {string} currentId */
    paint(currentId) {
      if (currentId) chosenFolder = undefined;
      followChosenFolder();
      if (!region || gestures.isUnderWay()) return;
      const list = () => region?.querySelector('.assistant-history-list');
      const top = list()?.scrollTop ?? 0;
      repaint(region, state.open && sheetMarkup({ listing, currentId, collapsed, ...state }));
      list()?.scrollTo({ top });
      if (state.open && !document.activeElement?.closest('.assistant-history, #modal'))
        focus('.assistant-history');
    },

    /**
     * Shows a conversation's new status without moving its row from under the pointer.
     * @param {Pick<HistoryEntry, 'id' | 'status' | 'unread'> | null} task
     */
    follow(task) {
      const entry = task && listing.entries.get(task.id);
      if (entry) listing.entries.set(entry.id, { ...entry, status: task.status, unread: task.unread });
    },

    /**
     * A click that only ends a gesture or closes a menu does nothing else.
     * @param {EventTarget | null} target
     */
    swallowsClick(target) {
      if (gestures.takeClick()) return Boolean(closest(target, '[data-region="history"]'));
      const isOnOperation = closest(
        target,
        '[role="menu"], .assistant-row-actions, [data-assistant="row-menu"]',
      );
      if (!(state.menuId || state.swipedId) || isOnOperation) return false;
      showMenu('');
      return true;
    },

    /** @param {KeyboardEvent} event */
    handleKeydown(event) {
      if (!state.open) return false;
      if (event.key === 'Escape') return back();
      if (state.menuId && event.key in MENU_STEPS) return moveInMenu(MENU_STEPS[event.key]);
      return (event.key === 'ContextMenu' || (event.key === 'F10' && event.shiftKey)) && openMenuAt(event);
    },

    reset() {
      close();
      collapsed.clear();
      chosenFolder = undefined;
    },
  };
}
