import { dueLabel, wordbookAssignmentState } from '../../lib/assignments.js';
import { html } from '../../lib/html.js';
import { canManageTeacherContent } from '../../lib/roles.js';
import { userWordbookTitle } from '../../lib/user-wordbooks.js';
import {
  badge,
  button,
  card,
  cluster,
  emptyState,
  errorState,
  iconButton,
  listGroup,
  listRow,
  loadingState,
  notice,
  page,
  stats,
} from '../../ui/index.js';
import { bookSummary } from './list-view.js';

/** @import { Content } from '../../lib/html.js' */
/** @import { OpenBook } from './open-book.js' */

/**
 * @typedef {object} Detail
 * @property {UserWordbook} book
 * @property {OpenBook} open
 * @property {AppState['cloudProfile']} profile
 * @property {string} day
 * @property {Content} blocks what other areas add
 * @property {(status: string) => string} matchLabel
 */

const ITEMS_LISTED = 200;

/** @param {Detail} detail */
export function detailView(detail) {
  const { book, day, blocks } = detail;
  return page(
    {
      title: userWordbookTitle(book),
      subtitle: bookSummary(book, day),
      actions: actions(detail),
      className: 'own-book',
    },
    book.description && html`<p class="muted">${book.description}</p>`,
    book.assignment && assignmentCard(book.assignment, day),
    content(detail, blocks),
  );
}

/** @param {{ loading: boolean, error: string }} catalog */
export function missingBookView({ loading, error }) {
  if (loading) return page({}, loadingState('正在读取词书...'));
  if (error)
    return page(
      {},
      errorState('词书读取失败', {
        text: error,
        actions: button('重试', { action: 'retry-user-wordbooks' }),
      }),
    );
  return page(
    {},
    emptyState('词书版本不可用', { icon: 'books', actions: button('返回词书', { route: 'books' }) }),
  );
}

/** @param {Detail} detail */
function isOwn({ book, profile }) {
  return book.catalogKind === 'personal' && book.owner_id === profile?.id;
}

/** @param {Detail} detail */
function actions(detail) {
  const { book, open, profile, day } = detail;
  const changeable = isOwn(detail) && !book.archived_at;
  const revisable = changeable && book.audience === 'teacher' && canManageTeacherContent(profile);
  const obstacle = book.assignment
    ? !wordbookAssignmentState(book.assignment, day).canStudy && '任务尚未开始'
    : book.archived_at && '词书已归档';
  return [
    isOwn(detail) && button('删除词书', { variant: 'danger', action: 'delete-user-wordbook' }),
    changeable && button('归档词书', { action: 'archive-user-wordbook' }),
    revisable && button('创建新版本', { action: 'revise-user-wordbook', disabled: !open.items.length }),
    button(obstacle || '开始学习', {
      variant: 'primary',
      icon: 'play',
      action: 'start-user-wordbook-study',
      disabled: Boolean(obstacle) || !open.items.length,
    }),
  ];
}

/**
 * @param {Record<string, any>} assignment
 * @param {string} day
 */
function assignmentCard(assignment, day) {
  const { label, taskActive, dailyNewWords } = wordbookAssignmentState(assignment, day);
  return card({
    title: '学习计划',
    subtitle: `每日 ${dailyNewWords} 词 · 开始 ${assignment.start_date} · ${dueLabel(assignment)}`,
    actions: badge(label, taskActive ? 'success' : 'neutral'),
  });
}

/**
 * @param {Detail} detail
 * @param {Content} blocks
 * @returns {Content}
 */
function content(detail, blocks) {
  const { status, error, items } = detail.open;
  const retry = button('重试', { size: 'small', action: 'retry-user-wordbook-items' });
  if (status === 'error') return errorState('词书内容读取失败', { text: error, actions: retry });
  if (status !== 'ready') return loadingState('正在读取词条...');

  const unmatched = items.filter(({ contentType }) => contentType === 'unmatched').length;
  const figures = [
    { label: '全部词条', value: items.length },
    { label: '已匹配', value: items.length - unmatched },
    { label: '用户词条', value: unmatched },
  ];
  const unlisted = items.length - ITEMS_LISTED;
  return [
    error && notice(error, { tone: 'warning', actions: retry }),
    stats(figures, { tiles: true }),
    blocks,
    listGroup(
      {},
      items.slice(0, ITEMS_LISTED).map((item) => itemRow(item, detail)),
    ),
    unlisted > 0 &&
      html`<p class="muted small own-book-more">另有 ${unlisted} 个词条，将在学习队列中按顺序出现</p>`,
  ];
}

/**
 * @param {StudyItem} item
 * @param {Detail} detail
 */
function itemRow(item, detail) {
  const attrs = { 'data-revision-item-id': item.revisionItemId };
  const match = badge(
    detail.matchLabel(item.matchStatus ?? ''),
    item.contentType === 'unmatched' ? 'neutral' : 'success',
  );
  const row = listRow({
    title: item.word,
    subtitle: item.meaning || '暂无释义',
    trailing: cluster(match),
    action: 'open-user-wordbook-item',
    attrs,
  });
  const edit =
    isOwn(detail) && iconButton('edit', `编辑 ${item.word}`, { action: 'correct-user-wordbook-item', attrs });
  return html`<div class="own-book-item">${row}${edit}</div>`;
}
