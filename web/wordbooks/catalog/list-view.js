import { dueLabel, wordbookAssignmentState } from '../../lib/assignments.js';
import { html } from '../../lib/html.js';
import { userWordbookRevision, userWordbookRevisionId, userWordbookTitle } from '../../lib/user-wordbooks.js';
import {
  badge,
  button,
  card,
  emptyState,
  errorState,
  loadingState,
  notice,
  section,
} from '../../ui/index.js';

/** @import { Content } from '../../lib/html.js' */
/** @import { Catalog, LoadStatus } from './book-list.js' */
/** @typedef {{ day: string, studied: { wordbookId: string, revisionId: string | null } | null }} Surroundings */

/** @type {Record<string, string>} */
const SOURCE_LABELS = {
  pasted_pairs: '粘贴导入',
  article: '文章导入',
  txt: 'TXT 导入',
  text_pdf: '文字 PDF',
  image_ocr: '图片 OCR',
  scan_pdf_ocr: '扫描 PDF',
};

const retryButton = () => button('重试', { size: 'small', action: 'retry-user-wordbooks' });

export function creationButtons() {
  return [
    button('从材料提取生词', { icon: 'article', action: 'import-material' }),
    button('创建词书', { variant: 'primary', icon: 'plus', action: 'create-user-wordbook' }),
  ];
}

/**
 * @param {Catalog} catalog
 * @param {string} label
 * @param {Surroundings} surroundings
 */
export function ownBooksView({ personal, status, error, deletions }, label, surroundings) {
  const unfinished = deletions.jobs.map(({ wordbook_id: id }) =>
    notice('词书删除清理未完成', {
      tone: 'warning',
      actions: button('重试清理', {
        size: 'small',
        action: 'retry-delete-user-wordbook',
        attrs: { 'data-wordbook-id': id },
      }),
    }),
  );
  const empty = emptyState(`还没有${label}`, { icon: 'books', text: '粘贴英文和中文释义，即可创建。' });
  return [
    unfinished,
    deletions.error && !error && notice('删除清理状态读取失败', { tone: 'warning', actions: retryButton() }),
    booksView({ books: personal, status, error, label, empty, failure: '词书读取失败' }, surroundings),
  ];
}

/**
 * @param {Catalog} catalog
 * @param {Surroundings} surroundings
 */
export function assignedBooksView(
  { assigned: books, assignedStatus: status, assignedError: error },
  surroundings,
) {
  const empty = emptyState('暂无老师布置的词书', { icon: 'graduate', text: '老师布置后会显示在这里。' });
  return booksView(
    { books, status, error, label: '老师布置', empty, failure: '老师布置读取失败' },
    surroundings,
  );
}

/**
 * @param {{ books: UserWordbook[], status: LoadStatus, error: string, label: string, empty: Content, failure: string }} list
 * @param {Surroundings} surroundings
 * @returns {Content}
 */
function booksView({ books, status, error, label, empty, failure }, surroundings) {
  if (status === 'idle' || status === 'loading') return loadingState('正在读取词书...');
  if (!books.length) return error ? errorState(failure, { text: error, actions: retryButton() }) : empty;
  return section(
    { title: label, aside: `${books.length} 本` },
    error && notice(`列表可能不完整：${error}`, { tone: 'warning', title: failure, actions: retryButton() }),
    html`<div class="grid own-books">${books.map((book) => bookCard(book, surroundings))}</div>`,
  );
}

/**
 * @param {UserWordbook} book
 * @param {Surroundings} surroundings
 */
function bookCard(book, { day, studied }) {
  const revisionId = userWordbookRevisionId(book);
  const current = studied?.wordbookId === book.id && (!book.assignment || studied.revisionId === revisionId);
  const attrs = {
    'data-user-wordbook': book.id,
    'data-revision-id': revisionId,
    'data-wordbook-kind': book.catalogKind,
    'aria-current': current && 'true',
  };
  return card(
    { className: 'book-card', clickable: true, attrs },
    html`
      <span class="book-cover" aria-hidden="true">${book.assignment || book.audience === 'teacher' ? '师' : '我'}</span>
      <span class="book-card-text">
        <strong>${userWordbookTitle(book)}</strong>
        <span class="muted small">${bookSummary(book, day)}</span>
      </span>
      ${current && badge('✓ 正在学习', 'brand')}
    `,
  );
}

/**
 * @param {UserWordbook} book
 * @param {string} day
 */
export function bookSummary(book, day) {
  const { assignment, source_type: source = '', archived_at: archived } = book;
  const revision = userWordbookRevision(book);
  const size = revision ? [`${revision.item_count} 词`, `v${revision.version_no}`] : [];
  const rest = assignment
    ? [`每日 ${wordbookAssignmentState(assignment, day).dailyNewWords} 词`, dueLabel(assignment)]
    : [SOURCE_LABELS[source] ?? '自建词书', ...(archived ? ['已归档'] : [])];
  return [...size, ...rest].join(' · ');
}
