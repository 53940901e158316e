// The sheet with a sentence's or a paragraph's translation, and the AI translation of a sentence without one.
import { delegate } from '../../lib/delegate.js';
import { find } from '../../lib/dom.js';
import { errorMessage } from '../../lib/errors.js';
import { html, paint } from '../../lib/html.js';
import { countWords } from '../../lib/language.js';
import { closeOwnedModal, isOwnedModalCurrent, openModal } from '../../lib/modal.js';
import { button, iconButton, notice, sheet } from '../../ui/index.js';

/** @typedef {'sentence' | 'paragraph'} Scope */
/** @typedef {{ operationId: string, running: boolean, error: string, translation: string }} Attempt */
/** @typedef {{ sentenceId: string, text: string, operationId: string }} SentenceOperation */

/**
 * @typedef {object} SentenceServices
 * @property {import('../../backend/client/index.js').Cloud['translateArticle']} translateSentence
 * @property {(article: Passage, operation: SentenceOperation) => Promise<unknown>} onSentenceOperation
 * @property {(article: Passage, result: SentenceOperation & { translation: string, provider: string, model: string }) => Promise<unknown>} onSentenceTranslated
 *
 * @typedef {object} ShownText
 * @property {Passage} article
 * @property {ArticleLanguage} language
 * @property {SentenceRow[]} rows
 */

/**
 * Serves one text, until `dispose`.
 * @param {ShownText} shown kept up to date by the reader
 * @param {SentenceServices} services
 */
export function createTranslationSheet(
  shown,
  { translateSentence, onSentenceOperation, onSentenceTranslated },
) {
  const lifetime = new AbortController();
  /** @type {Map<string, Attempt>} */
  const attempts = new Map();
  /** @type {{ modal: HTMLElement, row: SentenceRow, scope: Scope } | null} */
  let open = null;

  /** @param {SentenceRow} row */
  function storedFor({ id, text }) {
    const stored = shown.article.sentenceTranslations[id];
    return stored?.en === text ? stored : null;
  }

  /**
   * A row with what the AI made for it, now or earlier, in place of the aligned translation.
   * @param {SentenceRow} row
   * @returns {SentenceRow}
   */
  function withSaved(row) {
    const translation = attempts.get(row.id)?.translation || storedFor(row)?.zh;
    return translation ? { ...row, translation, alignment: 'saved' } : row;
  }

  /** @param {SentenceRow} row */
  const translationOf = (row) => withSaved(row).translation;

  /** @param {SentenceRow} row */
  function paragraphTranslationOf({ paragraphIndex, paragraphTranslation }) {
    const parts = shown.rows.filter((row) => row.paragraphIndex === paragraphIndex).map(translationOf);
    return (
      paragraphTranslation || (parts.every(Boolean) ? parts.join(shown.language === 'zh' ? ' ' : '') : '')
    );
  }

  /**
   * @param {string} sentenceId
   * @param {Scope} scope
   */
  function show(sentenceId, scope) {
    const row = shown.rows.find(({ id }) => id === sentenceId);
    if (!row || isOwnedModalCurrent(open?.modal)) return;
    const title = scope === 'sentence' ? '句子翻译' : '段落翻译';
    const close = iconButton('close', '关闭', {
      action: 'modal-close',
      attrs: { 'data-reader-close-sentence': true },
    });
    const modal = openModal(sheet({ title, close, className: 'reader-sheet' }), {
      kind: 'reader-translation',
    });
    modal.addEventListener('click', delegate({ '[data-action="reader-translate"]': () => translate(row) }));
    open = { modal, row, scope };
    repaint();
  }

  function repaint() {
    if (!open || !isOwnedModalCurrent(open.modal)) return;
    const { modal, row, scope } = open;
    const isSentence = scope === 'sentence';
    const translation = isSentence ? translationOf(row) : paragraphTranslationOf(row);
    paint(find(modal, '.sheet-body'), [
      html`<p class="reader-original">${isSentence ? row.text : row.paragraphText}</p>`,
      translation
        ? html`<p class="reader-translation">${translation}</p>`
        : withoutTranslation(row, isSentence),
    ]);
    if (!modal.contains(document.activeElement)) find(modal, '.sheet').focus();
  }

  /**
   * @param {SentenceRow} row
   * @param {boolean} isSentence
   */
  function withoutTranslation(row, isSentence) {
    if (shown.language === 'zh') return html`<p class="muted">请使用文章的 AI 翻译生成英文</p>`;
    if (!isSentence) return html`<p class="muted">暂无对应段落译文</p>`;
    const { running, error } = attempts.get(row.id) ?? {};
    const label = running ? '翻译中…' : `AI翻译（${countWords(row.text)}词）`;
    return [
      html`<div class="spread">
        <p class="muted">暂无对应句子译文</p>
        ${button(label, { variant: 'soft', icon: 'sparkles', action: 'reader-translate', disabled: running })}
      </div>`,
      error && notice(error, { tone: 'danger' }),
      row.paragraphTranslation &&
        notice(row.paragraphTranslation, { tone: 'neutral', title: '所在段落的译文' }),
    ];
  }

  /** @param {SentenceRow} row */
  async function translate(row) {
    const earlier = attempts.get(row.id);
    if (earlier?.running) return;
    const operationId = earlier?.operationId ?? storedFor(row)?.operationId ?? '';
    const attempt = { operationId, running: true, error: '', translation: '' };
    attempts.set(row.id, attempt);
    repaint();
    try {
      attempt.operationId ||= newOperationId();
      attempt.translation = await request(row, attempt.operationId);
    } catch (error) {
      attempt.error = errorMessage(error, '翻译失败，请重试');
    }
    attempt.running = false;
    repaint();
  }

  /**
   * The operation id is stored first, so that asking again, even after a restart, is not charged twice.
   * @param {SentenceRow} row
   * @param {string} operationId
   */
  async function request({ id, text }, operationId) {
    const { signal } = lifetime;
    const operation = { sentenceId: id, text, operationId };
    await onSentenceOperation(shown.article, operation);
    signal.throwIfAborted();
    const { content, provider, model } = await translateSentence(text, {
      operationId,
      signal,
      scope: 'sentence',
    });
    signal.throwIfAborted();
    const translation = String(content ?? '').trim();
    if (!translation) throw new Error('AI 未返回译文，请重试');
    await onSentenceTranslated(shown.article, { ...operation, translation, provider, model });
    return translation;
  }

  const close = () => closeOwnedModal(open?.modal);

  function dispose() {
    lifetime.abort();
    close();
  }

  return { show, close, dispose };
}

function newOperationId() {
  if (!globalThis.crypto?.randomUUID) throw new Error('当前环境不支持 AI 翻译，请更新客户端');
  return crypto.randomUUID();
}
