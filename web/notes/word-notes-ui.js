// The page that lists every note.
import { createRequestCounter, delay } from '../lib/async.js';
import { toMilliseconds } from '../lib/dates.js';
import { delegate } from '../lib/delegate.js';
import { errorMessage } from '../lib/errors.js';
import { paint } from '../lib/html.js';
import { libraryKeyOf } from '../lib/library-target.js';
import { openModal } from '../lib/modal.js';
import { sheet } from '../ui/index.js';
import { listMarkup, notesPage } from './list-view.js';

/** @import { Note, Row } from '../backend/library/types.js' */
/** @import { NoteList } from './list-view.js' */

const PAGE_SIZE = 25;
const SEARCH_PAUSE_MS = 250;
const INDEXING_PAUSE_MS = 800;

/** @type {(query?: string) => NoteList} */
const emptyList = (query = '') => ({ query, rows: [], cursor: null, status: 'idle', error: '' });

/** @param {Pick<App, 'root' | 'privateLibrary'> & { editor: App['wordNotes'] }} options */
export function create({ root, privateLibrary, editor }) {
  const requests = createRequestCounter();
  let list = emptyList();

  function render() {
    paint(root, notesPage(list));
    if (list.status === 'idle') read(null);
  }

  /** @param {Partial<NoteList>} changes The search field stays in place. */
  function update(changes) {
    list = { ...list, ...changes };
    const container = root.querySelector('[data-notes-list]');
    if (container) paint(container, listMarkup(list));
  }

  /** @param {string | null} cursor null starts the list again */
  async function read(cursor) {
    const isCurrent = requests.begin();
    const q = list.query.trim();
    update({ status: 'loading', cursor });
    try {
      if (!q && list.rows.length === 0) {
        const cached = await privateLibrary.listWordNotes({ cachedOnly: true });
        if (isCurrent()) update({ rows: merged(cached.items) });
      }
      while (isCurrent()) {
        const answer = await privateLibrary.listWordNotes({ q, cursor, limit: PAGE_SIZE });
        if (!isCurrent()) return;
        const rows = merged(cursor ? [...list.rows, ...answer.items] : answer.items);
        if (!answer.indexing) return update({ rows, cursor: answer.cursor, status: 'ready' });
        update({ rows, status: 'indexing' });
        await delay(INDEXING_PAUSE_MS);
      }
    } catch (error) {
      if (isCurrent()) update({ status: 'error', error: errorMessage(error, '请稍后重试') });
    }
  }

  /** @param {HTMLInputElement} field */
  async function search({ value }) {
    const isCurrent = requests.begin();
    list.query = value;
    await delay(SEARCH_PAUSE_MS);
    if (!isCurrent()) return;
    list = emptyList(value);
    await read(null);
  }

  /** @param {Row} row */
  function open(row) {
    const entry = editor.entry(row);
    // The row's text shows while the note itself is read.
    if (!entry.loaded && !entry.dirty)
      Object.assign(entry, { text: row.text, baseText: row.text, version: row.version });
    const title = row.display_text || row.target_key;
    const modal = openModal(sheet({ title, subtitle: row.meaning_zh }, editor.markup(row, 'page')), {
      kind: 'word-note',
    });
    modal.querySelector('textarea')?.focus();
    return editor.load(row, entry.loaded && entry.version !== row.version);
  }

  /**
   * @param {Note} note
   * @param {Row} target
   */
  function receiveChange(note, target) {
    const row = rowByKey(libraryKeyOf(target));
    if (!row || note.conflict) return;
    const { text, version, updated_at } = note;
    update({ rows: merged([...list.rows, { ...row, text, version, updated_at }]) });
  }

  /** @param {string | undefined} key */
  const rowByKey = (key) => list.rows.find((row) => libraryKeyOf(row) === key);

  /** The next visit reads the list again. */
  function invalidate() {
    requests.invalidate();
    list = emptyList();
  }

  return {
    render,
    open,
    receiveChange,
    invalidate,
    handleInput: delegate({ '[data-notes-search]': search }),
    handleClick: delegate({
      '[data-action="more-notes"], [data-action="retry-notes"]': () => read(list.cursor),
      '[data-note-key]'({ dataset }) {
        const row = rowByKey(dataset.noteKey);
        return row && open(row);
      },
    }),
  };
}

/**
 * The last row of each note, newest first, without those that were emptied.
 * @param {Row[]} rows
 */
function merged(rows) {
  return [...new Map(rows.map((row) => [libraryKeyOf(row), row])).values()]
    .filter(({ text }) => text.trim())
    .sort((a, b) => toMilliseconds(b.updated_at) - toMilliseconds(a.updated_at));
}
