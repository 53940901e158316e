// The strip above the card: the way out, how far the session is, and what can be done with the item.
import { html } from '../../lib/html.js';
import { button, iconButton, progressBar } from '../../ui/index.js';
import { reviewTaskSnapshotForSession } from '../session/review-round.js';
import { unansweredTail } from '../session/study-state.js';

/** @import { Content } from '../../lib/html.js' */

/** @type {Record<string, string>} */
const TITLES = {
  new: '新学',
  review: '复习',
  history: '历史积压',
  weak: '重点加强',
  quick: '快速筛词',
  'book-review': '全书复习',
  'quick-preview': '词条详情',
};
const PASSES = 3;

/**
 * @param {App} app
 * @param {typeof LumaquillLearningEngine} engine
 * @param {StudyItem | null} item
 * @param {Content} tools what other areas offer for the item
 */
export function barMarkup(app, engine, item, tools) {
  const { session, previewOnly, filter, undo } = app.state.study;
  const borrower = previewOnly ? null : app.study.borrower();
  const mastered = Boolean(item && (borrower ? borrower.isMastered(item) : app.marks.isManualMastered(item)));
  const look = /** @type {const} */ ({ variant: 'ghost', size: 'small' });
  const own = [
    undo && button('上一词', { ...look, icon: 'undo', action: 'review-previous' }),
    item &&
      button(mastered ? '已掌握' : '掌握', {
        ...look,
        icon: 'success',
        action: 'study-toggle-master',
        pressed: mastered,
      }),
  ];
  return html`
    ${button('返回', { variant: 'ghost', icon: 'chevron-left', action: 'exit-study', className: 'study-exit' })}
    <div class="study-status">
      <strong class="truncate">${borrower?.title ?? TITLES[session?.mode ?? filter]}</strong>
      ${session && !previewOnly && progressMarkup(app, engine, session)}
    </div>
    <div class="study-tools">
      ${!previewOnly && own}${tools}${iconButton('more', '更多', { size: 'small', action: 'study-filter' })}
    </div>
  `;
}

/**
 * @param {App} app
 * @param {typeof LumaquillLearningEngine} engine
 * @param {StudySession} session
 */
function progressMarkup(app, engine, session) {
  const { completed, total } = countOf(app, engine, session);
  if (!total) return null;
  // A new word is finished only after three passes. The bar moves with each, so that work shows at once.
  const done = session.mode === 'new' ? total - passesLeft(session) / PASSES : completed;
  return html`${progressBar((done / total) * 100, { label: '学习进度' })}
    <span class="study-count">${completed} / ${total}</span>`;
}

/**
 * @param {App} app
 * @param {typeof LumaquillLearningEngine} engine
 * @param {StudySession} session
 */
function countOf({ study }, engine, session) {
  if (session.mode === 'book-review' && study.bookReview) return study.bookReview.progress();
  return session.mode === 'review'
    ? reviewTaskSnapshotForSession(session)
    : engine.sessionTaskProgress(session);
}

/** @param {StudySession} session */
function passesLeft(session) {
  return unansweredTail(session).reduce((sum, { passNumber }) => sum + PASSES + 1 - (passNumber ?? 1), 0);
}
