// Asks the AI for a word that the dictionary lacks.
import { find } from '../../lib/dom.js';
import { errorDetails, serverErrorMessage } from '../../lib/errors.js';
import { createElement, html, paint } from '../../lib/html.js';
import { randomEventId } from '../../lib/ids.js';
import { button, meaningMarkup } from '../../ui/index.js';
import { tokenOf } from './word-forms.js';

/** @import { Row, SessionIdentity } from '../../backend/client/index.js' */

/**
 * @typedef {Pick<App, 'getSessionIdentity' | 'isSessionIdentityCurrent' | 'isGuestMode' | 'showGuestLoginPrompt'>
 *   & { cloud: Pick<App['cloud'], 'getWordTranslationQuota' | 'translateWord'> }} TranslationOptions
 * @typedef {{ operationId: string, result?: Row }} Translation A retry under the same id is not charged again.
 * @typedef {{ body: HTMLElement, signal: AbortSignal, stillCurrent: () => boolean }} Sheet
 */

const TRANSLATABLE = /^(?=.{1,80}$)[a-z]+(['-][a-z]+)*$/;
const MOST_REMEMBERED = 128;
const LIMIT_REACHED = 'WORD_TRANSLATION_DAILY_LIMIT';
const SPENT_OPERATION = ['WORD_TRANSLATION_RETRY_LIMIT', 'WORD_TRANSLATION_OPERATION_CONFLICT'];
const LABEL = 'AI翻译';

/** @param {TranslationOptions} options */
export function createWordTranslation(options) {
  const { cloud } = options;
  /** @type {Map<string, Translation>} Oldest first. */
  const translations = new Map();
  /** @type {SessionIdentity | undefined} */
  let translationsOwner;

  /** @param {string} word */
  function translationOf(word) {
    if (!translationsOwner || !options.isSessionIdentityCurrent(translationsOwner)) translations.clear();
    translationsOwner = options.getSessionIdentity();
    const translation = translations.get(word) ?? { operationId: randomEventId() };
    translations.set(word, translation);
    if (translations.size > MOST_REMEMBERED) translations.delete([...translations.keys()][0]);
    return translation;
  }

  /**
   * Adds the offer to a sheet that says that the word is unknown.
   * @param {string} rawWord
   * @param {Sheet} sheet
   */
  return function offerTranslation(rawWord, { body, signal, stillCurrent }) {
    const word = tokenOf(rawWord);
    if (!TRANSLATABLE.test(word)) return;
    const sessionIdentity = options.getSessionIdentity();
    const translation = translationOf(word);
    const block = createBlock(body);
    let asked = false;

    async function readQuota() {
      block.showQuotaText('正在读取额度…');
      try {
        const { quota } = await cloud.getWordTranslationQuota({ sessionIdentity });
        // A translation's own answer is the later word on the quota.
        if (stillCurrent() && !asked) block.showQuota(quota);
      } catch (error) {
        if (stillCurrent() && !asked) block.showQuotaText(serverErrorMessage(error, '额度读取失败'));
      }
    }

    async function translate() {
      asked = true;
      block.showBusy();
      try {
        const result = await cloud.translateWord(word, {
          operationId: translation.operationId,
          sessionIdentity,
          signal,
        });
        if (!stillCurrent()) return;
        translation.result = result;
        block.showMeaning(result.meaning_zh);
        block.showQuota(result.quota);
      } catch (error) {
        if (!stillCurrent()) return;
        const { code = '', data } = errorDetails(error);
        if (SPENT_OPERATION.includes(code)) translation.operationId = randomEventId();
        block.showQuota(data?.quota);
        block.showFailure(serverErrorMessage(error, '翻译失败，请重试'), code === LIMIT_REACHED);
      }
    }

    if (translation.result) block.showMeaning(translation.result.meaning_zh);
    if (!sessionIdentity.userId || options.isGuestMode()) {
      block.showQuotaText('登录后使用');
      block.onClick(() => options.showGuestLoginPrompt());
    } else {
      block.onClick(translate);
      readQuota();
    }
  };
}

/** @param {HTMLElement} body */
function createBlock(body) {
  const element = createElement(html`
    <div class="word-translation">
      <p class="muted small" role="status"></p>
      ${button(LABEL, { variant: 'primary', action: 'translate-word' })}
      <p class="word-translation-error small" role="alert" hidden></p>
    </div>
  `);
  body.append(element);
  const control = /** @type {HTMLButtonElement} */ (find(element, 'button'));
  const [quotaLine, errorLine] = [find(element, '[role="status"]'), find(element, '[role="alert"]')];

  return {
    /** @param {() => void} listener */
    onClick: (listener) => control.addEventListener('click', listener),

    /** @param {string} text */
    showQuotaText(text) {
      quotaLine.textContent = text;
    },

    /** @param {Row | undefined} quota */
    showQuota(quota) {
      const { limit, used } = quota ?? {};
      const known = [limit, used].every((count) => Number.isInteger(count) && count >= 0);
      if (known) quotaLine.textContent = `今日剩余 ${Math.max(0, limit - used)} / ${limit} 次`;
      else if (quotaLine.textContent === '正在读取额度…') quotaLine.textContent = '';
      control.disabled = known && used >= limit;
    },

    showBusy() {
      Object.assign(control, { disabled: true, textContent: '正在翻译…' });
      errorLine.hidden = true;
    },

    /** @param {string} meaning */
    showMeaning(meaning) {
      paint(find(body, '.example-lookup-meaning'), meaningMarkup(meaning));
      Object.assign(control, { hidden: true, textContent: LABEL });
    },

    /**
     * @param {string} message
     * @param {boolean} forToday trying again is of no use
     */
    showFailure(message, forToday) {
      Object.assign(errorLine, { hidden: false, textContent: message });
      Object.assign(control, { disabled: forToday, textContent: LABEL });
    },
  };
}
