import { vocabularyDateLabel } from '../lib/dates.js';
import { html } from '../lib/html.js';
import { libraryKeyOf } from '../lib/library-target.js';
import {
  button,
  card,
  emptyState,
  errorState,
  loadingState,
  notice,
  page,
  searchInput,
} from '../ui/index.js';

/** @import { Row } from '../backend/library/types.js' */

/**
 * @typedef {object} NoteList
 * @property {string} query
 * @property {Row[]} rows newest first
 * @property {string | null} cursor
 * @property {'idle' | 'loading' | 'indexing' | 'ready' | 'error'} status
 * @property {string} error
 */

const LONGEST_QUERY = 200;

/** @param {NoteList} list */
export function notesPage(list) {
  const label = '搜索单词或笔记';
  const attrs = { 'data-notes-search': true, maxlength: LONGEST_QUERY };
  const actions = searchInput({ label, placeholder: label, value: list.query, attrs });
  return page(
    { title: '我的笔记', actions },
    html`<div class="stack" data-notes-list>${listMarkup(list)}</div>`,
  );
}

/** @param {NoteList} list */
export function listMarkup(list) {
  const cards = list.rows.length > 0 && html`<div class="grid note-cards">${list.rows.map(noteCard)}</div>`;
  return [cards, listEnd(list)];
}

/** @param {NoteList} list */
function listEnd({ rows, status, error, cursor, query }) {
  const compact = rows.length > 0;
  if (status === 'error') {
    const actions = button('重新读取', { action: 'retry-notes', size: compact ? 'small' : undefined });
    const title = '笔记读取失败';
    return compact
      ? notice(error, { tone: 'danger', title, actions })
      : errorState(title, { text: error, actions });
  }
  if (status === 'indexing') return loadingState('正在整理笔记…', { compact });
  if (status !== 'ready') return loadingState('正在读取…', { compact });
  if (cursor) return button('加载更多', { action: 'more-notes', className: 'notes-more' });
  if (compact) return null;
  return query.trim()
    ? emptyState('没有找到笔记', { icon: 'search' })
    : emptyState('暂无笔记', { icon: 'note', text: '学习时可以在单词详情的“笔记”里记录。' });
}

/** @param {Row} row */
function noteCard(row) {
  return card(
    { clickable: true, className: 'note-card', attrs: { 'data-note-key': libraryKeyOf(row) } },
    html`<span class="spread">
        <strong lang="en">${row.display_text || row.target_key}</strong>
        <time class="muted small">${vocabularyDateLabel(row.updated_at)}</time>
      </span>
      <span class="muted small truncate">${row.meaning_zh}</span>
      <span class="note-card-text">${row.text}</span>`,
  );
}
