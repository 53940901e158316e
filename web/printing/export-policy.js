// The administrator's page that decides which official books learners may export as dictation papers.
import { createRequestCounter } from '../lib/async.js';
import { whileBusy } from '../lib/busy.js';
import { delegate } from '../lib/delegate.js';
import { find, findAll } from '../lib/dom.js';
import { errorMessage } from '../lib/errors.js';
import { exportPolicyKey } from '../lib/export-policy.js';
import { formatTime } from '../lib/dates.js';
import { html, paint } from '../lib/html.js';
import { isAdmin } from '../lib/roles.js';
import { button, card, checkbox, errorState, loadingState, notice, page, toggle } from '../ui/index.js';

/** @import { ExportPolicy } from '../lib/export-policy.js' */
/** @import { Content } from '../lib/html.js' */

export const POLICY_ROUTE = 'dictation-export-policy';
const FORM = '#dictationExportPolicy';
const NONE_CHOSEN = '请至少选择一本允许导出的词书，或允许导出全部官方词书';

/**
 * @typedef {{ key: string, name: string, code: string }} PolicyBook
 * @typedef {{ policy: ExportPolicy, words: PolicyBook[], phrases: PolicyBook[] }} Loaded
 */

/** @param {Pick<App, 'root' | 'cloud' | 'getState' | 'getProfile' | 'fence' | 'toast'>} app */
export function createExportPolicyPage({ root, cloud, getState, getProfile, fence, toast }) {
  const loads = createRequestCounter();
  /** @type {Loaded | null} */
  let loaded = null;

  function pageFence() {
    const sameAccount = fence();
    return () => sameAccount() && getState().route === POLICY_ROUTE && isAdmin(getProfile());
  }

  async function load() {
    const [isLatest, isShown] = [loads.begin(), pageFence()];
    try {
      const [policy, words, phrases] = await Promise.all([
        cloud.adminGetDictationExportPolicy(),
        cloud.getPublishedWordbooks(),
        cloud.getPublishedPhraseBooks(),
      ]);
      if (!isLatest() || !isShown()) return;
      loaded = { policy, words: booksOf('word', words), phrases: booksOf('phrase', phrases) };
      paint(root, policyPage(policyForm(loaded)));
    } catch (error) {
      if (isLatest() && isShown()) paint(root, policyPage(loadFailure(errorMessage(error))));
    }
  }

  function render() {
    if (!root.querySelector(FORM))
      paint(root, policyPage(loaded ? policyForm(loaded) : loadingState('读取策略…')));
    return load();
  }

  /** @param {HTMLFormElement} form */
  async function save(form) {
    const allowAll = isChecked(form, 'allowAll');
    const keys = findAll(form, '[name="book"]:checked').map(
      (box) => /** @type {HTMLInputElement} */ (box).value,
    );
    if (!allowAll && !keys.length) return showError(form, NONE_CHOSEN);
    showError(form, '');
    const isShown = pageFence();
    await whileBusy(find(form, '[type="submit"]'), '保存中…', async () => {
      try {
        await cloud.adminSaveDictationExportPolicy(allowAll, keys);
        // What the learners' export pages will read, rather than what this page sent.
        const policy = await cloud.adminGetDictationExportPolicy();
        if (!isShown() || !loaded) return;
        loaded = { ...loaded, policy };
        paint(root, policyPage(policyForm(loaded)));
        toast('默写导出策略已保存');
      } catch (error) {
        if (isShown()) showError(form, `保存失败：${errorMessage(error)}`);
      }
    });
  }

  /** @param {HTMLInputElement} control */
  function followAllowAll(control) {
    const form = /** @type {HTMLFormElement} */ (control.form);
    for (const box of findAll(form, '[name="book"]')) box.toggleAttribute('disabled', control.checked);
    showError(form, '');
  }

  return {
    render,
    handleClick: delegate({ '[data-action="reload-export-policy"]': load }),
    handleSubmit: delegate({ [FORM]: save }),
    handleChange: delegate({ [`${FORM} [name="allowAll"]`]: followAllowAll }),
    reset() {
      loaded = null;
    },
  };
}

/**
 * @param {'word' | 'phrase'} type
 * @param {Record<string, any>[]} rows
 * @returns {PolicyBook[]}
 */
function booksOf(type, rows) {
  return rows.map(({ code, name }) => ({ key: exportPolicyKey(type, code), name: name || code, code }));
}

/** @param {Content} content */
function policyPage(content) {
  const subtitle =
    '决定学习者可以把哪些官方词书导出为默写卷、词表和 CSV；自建词书、收藏和错词不受限制，管理员不受限制';
  return page({ title: '默写导出策略', subtitle, width: 'narrow' }, content);
}

/** @param {string} message */
function loadFailure(message) {
  const retry = button('重试', { size: 'small', action: 'reload-export-policy' });
  return errorState('策略读取失败', { text: message, actions: retry });
}

/** @param {Loaded} loaded */
function policyForm({ policy, words, phrases }) {
  const allowAll = policy.allow_all_books !== false;
  const allowed = new Set(policy.allowed_book_keys ?? []);
  /** @param {PolicyBook} book */
  const choice = ({ key, name, code }) =>
    checkbox({
      label: name,
      hint: code,
      name: 'book',
      value: key,
      checked: allowed.has(key),
      disabled: allowAll,
    });
  /** @type {(title: string, books: PolicyBook[]) => Content} */
  const group = (title, books) =>
    books.length > 0 &&
    html`<fieldset class="export-policy-books">
      <legend>${title}</legend>
      ${books.map(choice)}
    </fieldset>`;
  const saved = policy.updated_at
    ? `上次保存 ${formatTime(policy.updated_at)}`
    : '尚未设置，当前允许导出全部官方词书';
  return html`<form id="dictationExportPolicy" class="stack" novalidate>
    ${card(
      {},
      toggle({
        label: '允许导出全部官方词书',
        hint: '关闭后只能导出下面勾选的词书',
        name: 'allowAll',
        checked: allowAll,
      }),
    )}
    ${card({ title: '允许导出的官方词书' }, html`<div class="stack">${group('单词书', words)}${group('词组书', phrases)}</div>`)}
    <div class="stack tight export-policy-actions">
      <div class="export-policy-error"></div>
      <div class="spread">
        <span class="muted small">${saved}</span>
        ${button('保存', { variant: 'primary', type: 'submit' })}
      </div>
    </div>
  </form>`;
}

/**
 * Shown beside the button that it is about, not as a passing toast.
 * @param {HTMLFormElement} form
 * @param {string} message empty to take it away
 */
function showError(form, message) {
  const place = find(form, '.export-policy-error');
  paint(place, message && notice(message, { tone: 'danger' }));
  // Together with the save button that was just pressed.
  if (message) find(form, '.export-policy-actions').scrollIntoView({ block: 'nearest' });
}

/**
 * @param {HTMLFormElement} form
 * @param {string} name
 */
function isChecked(form, name) {
  const field = form.elements.namedItem(name);
  return field instanceof HTMLInputElement && field.checked;
}
