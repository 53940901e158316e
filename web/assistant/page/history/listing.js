// The conversations and folders that the history sheet has read so far.

import { createRequestCounter } from '../../../lib/async.js';
import { errorMessage } from '../../../lib/errors.js';
import { chunks } from '../../../lib/values.js';

/** @import { HistoryCursor, HistoryEntry, HistoryFolder, PageContext } from '../types.js' */
/** @typedef {ReturnType<typeof createListing>} Listing */

const PAGE_SIZE = 20;
const FOLDERS_AT_ONCE = 4;
export const TOP_LEVEL = '';

/** @type {(a: HistoryCursor, b: HistoryCursor) => number} */
const inListOrder = (a, b) => b.pinOrder - a.pinOrder || b.updatedAt - a.updatedAt || (a.id < b.id ? 1 : -1);

/** @param {Pick<PageContext, 'engine' | 'update'>} page */
export function createListing({ engine, update }) {
  const requests = createRequestCounter();
  /** @type {Map<string, HistoryEntry>} */
  const entries = new Map();
  /** @type {Map<string, HistoryFolder>} */
  const folders = new Map();
  /** @type {Map<string | null, HistoryCursor | null>} Where each level's next page begins. */
  const cursors = new Map();
  const state = {
    /** @type {string | null} A folder's id, the top level, or null for all conversations. */
    level: TOP_LEVEL,
    /** @type {HistoryCursor | null} */
    folderCursor: null,
    loading: false,
    error: '',
  };

  /**
   * @param {string} fallback
   * @param {(isLatest: () => boolean) => Promise<unknown>} work
   */
  async function read(fallback, work) {
    const isLatest = requests.begin();
    Object.assign(state, { loading: true, error: '' });
    update();
    const error = await work(isLatest).then(
      () => '',
      (cause) => errorMessage(cause, fallback),
    );
    if (!isLatest()) return;
    Object.assign(state, { loading: false, error });
    update();
  }

  /** @type {(level: string | null, isLatest: () => boolean) => Promise<void>} */
  async function readEntries(level, isLatest) {
    const page = await engine.listHistory({ folderId: level, limit: PAGE_SIZE, cursor: cursors.get(level) });
    if (!isLatest()) return;
    for (const entry of page.items) entries.set(entry.id, entry);
    cursors.set(level, page.nextCursor);
  }

  /** @param {() => boolean} isLatest */
  async function readFolders(isLatest) {
    const page = await engine.listFolders({ limit: PAGE_SIZE, cursor: state.folderCursor });
    for (const batch of chunks(page.items, FOLDERS_AT_ONCE)) {
      await Promise.all(batch.map(({ id }) => readEntries(id, isLatest)));
    }
    if (!isLatest()) return;
    for (const folder of page.items) folders.set(folder.id, folder);
    state.folderCursor = page.nextCursor;
  }

  function clear() {
    requests.invalidate();
    for (const kept of [entries, folders, cursors]) kept.clear();
    Object.assign(state, { level: TOP_LEVEL, folderCursor: null, loading: false, error: '' });
  }

  return {
    ...{ state, entries, folders, clear },

    /** @param {string | null} level */
    load(level) {
      const entered = level ? folders.get(level) : undefined;
      clear();
      state.level = level;
      if (entered) folders.set(entered.id, entered);
      return read('记录读取失败，请重试', async (isLatest) => {
        await readEntries(level, isLatest);
        if (level === TOP_LEVEL) await readFolders(isLatest);
      });
    },
    /** @param {string | null} level */
    loadMore: (level) => read('会话读取失败', (isLatest) => readEntries(level, isLatest)),
    loadMoreFolders: () => read('文件夹读取失败', readFolders),

    /** @param {string | null} level */
    hasMore: (level) => Boolean(cursors.get(level)),
    /** @param {string | null} level */
    entriesOf: (level) =>
      [...entries.values()].filter(({ folderId }) => level === null || folderId === level).sort(inListOrder),
    sortedFolders: () => [...folders.values()].sort(inListOrder),
  };
}
