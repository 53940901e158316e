// The mark under the open chapter.
import { html } from '../../lib/html.js';
import { button } from '../../ui/index.js';
import { readingDescriptor } from './works.js';

/**
 * @typedef {object} ReadingSession
 * @property {string} ownerId
 * @property {string} location
 * @property {import('../progress/keys.js').ReadingDescriptor} descriptor
 * @property {string} [key]
 * @property {string | null} [completedAt]
 * @property {boolean} [saving]
 * @property {string} [error]
 */

/**
 * @param {object} options
 * @param {ReturnType<typeof LumaquillArticleReadingProgress.create>} options.readingProgress
 * @param {() => string} options.getOwnerId
 * @param {() => void} options.onChange
 */
export function createReadingMark({ readingProgress, getOwnerId, onChange }) {
  /** @type {ReadingSession | null} */
  let session = null;

  /**
   * @param {ReadingSession} own
   * @param {Partial<ReadingSession>} change
   */
  function apply(own, change) {
    Object.assign(own, change);
    if (own === session) onChange();
  }

  /**
   * @param {Work} work
   * @param {number} index
   */
  function follow(work, index) {
    const location = `${work.key}:${work.passages[index].chapterId}`;
    if (session?.location === location) return;
    session = { ownerId: getOwnerId(), location, descriptor: readingDescriptor(work, index) };
    refresh(session);
  }

  /** @param {ReadingSession} own */
  async function refresh(own) {
    try {
      for (const localOnly of [true, false]) {
        const { key, completedAt, pending } = await readingProgress.open(own.ownerId, own.descriptor, {
          localOnly,
        });
        apply(own, { key, completedAt: own.completedAt ?? completedAt, error: '' });
        if (pending) send();
        if (completedAt || own !== session) return;
      }
    } catch {
      if (!own.key) apply(own, { error: '阅读记录读取失败，请重新打开文章' });
    }
  }

  async function complete() {
    const own = session;
    if (!own?.key || own.saving || document.hidden) return;
    apply(own, { saving: true, error: '' });
    try {
      const { completedAt } = await readingProgress.complete(own.ownerId, own.key);
      apply(own, { saving: false, completedAt });
    } catch {
      apply(own, { saving: false, error: '保存失败，请重试' });
    }
    await send();
  }

  /** A failure needs no word: the marks wait for the next run. */
  function send() {
    return readingProgress.sync(getOwnerId()).catch(() => {});
  }

  async function syncReadingProgress() {
    await send();
    if (session && !session.completedAt) await refresh(session);
  }

  function markup() {
    const { key, completedAt, saving, error } = session ?? {};
    const waiting = saving ? '保存中…' : '已经阅读';
    return [
      button(completedAt ? '已读' : waiting, {
        variant: completedAt ? 'soft' : 'primary',
        icon: 'check',
        action: 'article-mark-read',
        className: completedAt ? 'is-read' : '',
        disabled: !key || saving || Boolean(completedAt),
      }),
      error && html`<p class="field-error" role="alert">${error}</p>`,
    ];
  }

  function leave() {
    session = null;
  }

  return { follow, complete, syncReadingProgress, markup, leave };
}
