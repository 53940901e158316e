import { html } from '../../lib/html.js';
import { button, cluster, exampleSentenceMarkup, meaningRows, notice } from '../../ui/index.js';
import { meaningLabel } from './preset.js';

/** @import { ComparedWord } from './explanations.js' */

/**
 * @typedef {object} SheetView
 * @property {import('./preset.js').Preset} preset
 * @property {import('./ai.js').AiDistinction | null} result
 * @property {boolean} running
 * @property {boolean} showsResult
 * @property {boolean} showsOthers
 * @property {string} error
 * @property {string} quotaLine
 * @property {{ distinction: boolean, usage: boolean } | null} noted null when there are no notes to add to
 */

/**
 * @param {string} label
 * @param {string} action
 * @param {import('../../ui/buttons.js').ButtonOptions} [options]
 */
function actionButton(label, action, options) {
  return button(label, { size: 'small', ...options, attrs: { 'data-distinction': action } });
}

/** @param {SheetView} view */
export function sheetMarkup(view) {
  const { preset, result, running, showsResult, error, quotaLine, noted } = view;
  const { words, difference } = result ?? preset;
  const aiButton = result
    ? actionButton(showsResult ? '收起助记' : '查看助记', 'toggle-result', { variant: 'soft' })
    : actionButton(running ? '辨析中…' : 'AI辨析', 'ask', {
        variant: 'soft',
        icon: 'sparkles',
        disabled: running,
      });
  const noteButton =
    noted && actionButton(noted.distinction ? '查看笔记' : '加入笔记', 'note', { icon: 'note' });
  return html`<section class="distinction">
    <h2>词语辨析</h2>
    <div class="distinction-words">${wordMarkup(words[0], 'target')}${wordMarkup(words[1], 'chosen')}</div>
    ${difference && html`<p class="distinction-text">${difference}</p>`}
    ${othersMarkup(view)} ${result && showsResult && resultMarkup(result, noted)}
    ${error && notice(error, { tone: 'warning' })}
    <footer>${cluster(noteButton, aiButton)}<small class="muted">${quotaLine}</small></footer>
  </section>`;
}

/**
 * @param {ComparedWord} word
 * @param {'target' | 'chosen' | 'other'} role
 */
function wordMarkup(word, role) {
  return html`<div class="distinction-word distinction-${role}">
    <strong lang="en">${word.word}</strong>${meaningRows(meaningLabel(word).split('\n'))}
    ${word.collocation && html`<small>${word.collocation}</small>`}
  </div>`;
}

/** @param {SheetView} view */
function othersMarkup({ preset: { options }, showsOthers }) {
  if (!options.length) return null;
  const comparisons = options.map(
    ({ words, difference }) =>
      html`${wordMarkup(words[1], 'other')}<p class="distinction-text">${difference}</p>`,
  );
  return html`<div class="spread">
      <h3>${options.length === 1 ? '三词辨析' : '四词辨析'}</h3>
      ${actionButton(showsOthers ? '收起' : '查看', 'toggle-others', { variant: 'link' })}
    </div>
    ${showsOthers && comparisons}`;
}

/**
 * @param {import('./ai.js').AiDistinction} result
 * @param {SheetView['noted']} noted
 */
function resultMarkup({ usage, examples }, noted) {
  const sentences = examples.map(
    ({ en, zh }) =>
      html`<p><span lang="en">${exampleSentenceMarkup(en)}</span><br /><span class="muted">${zh}</span></p>`,
  );
  return html`<div class="distinction-result">
    <h3>记忆提示</h3>
    <p class="distinction-text">${usage}</p>
    <h3>对照例句</h3>
    ${sentences} ${noted && actionButton(noted.usage ? '查看笔记' : '将助记加入笔记', 'note-usage', { variant: 'link' })}
  </div>`;
}
