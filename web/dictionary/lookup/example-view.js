// The sheet of a word that was tapped in a sentence.
import { html } from '../../lib/html.js';
import { wordIdOf } from '../../lib/items.js';
import { button, iconButton, loadingState, meaningMarkup, notice, sheet } from '../../ui/index.js';
import { accentButtons, ownPronunciations } from '../speech/pronunciation-markup.js';
import { tokenOf } from './word-forms.js';

/** @import { Content } from '../../lib/html.js' */
/** @import { WordMatch } from './word-finder.js' */

const UNKNOWN = '暂未收录';

export function exampleSheet() {
  return sheet({ title: '', size: 'small', className: 'example-lookup' });
}

/** @param {string} word */
export function headingMarkup(word) {
  const speak = iconButton('volume', `朗读 ${word}`, { attrs: { 'data-speak': word } });
  return html`<span lang="en">${word}</span>${speak}`;
}

export function searchingMarkup() {
  return loadingState('正在查词…', { compact: true });
}

/**
 * @param {string} word as it was tapped
 * @param {WordMatch} match
 */
export function headwordOf(word, { item, result }) {
  return item?.word || result?.display_text || word;
}

/**
 * @param {string} word as it was tapped
 * @param {WordMatch} match
 */
export function matchMarkup(word, match) {
  const { item, result } = match;
  const headword = headwordOf(word, match);
  const rows = [...ownPronunciations(item), ...ownPronunciations(result)];
  const meaning = item?.dictionaryMeaning || item?.meaning || result?.meaning_zh;
  const remark = result?.meaning_zh ? '已找到释义，暂不能打开完整详情' : UNKNOWN;
  return html`
    ${tokenOf(word) !== tokenOf(headword) && html`<p class="muted small">例句词形：${word}</p>`}
    ${entryMarkup(accentButtons(headword, rows, { speakerSign: false }), meaning)}
    ${
      item?.word && wordIdOf(item)
        ? button('查看完整详情', { variant: 'soft', block: true, action: 'example-word-detail' })
        : html`<p class="muted small">${remark}</p>`
    }
  `;
}

export function unknownMarkup() {
  return entryMarkup([], '');
}

export function failureMarkup() {
  const retry = button('重试', { size: 'small', action: 'example-word-retry' });
  return notice('查词失败，请重试', { tone: 'danger', actions: retry });
}

/**
 * @param {Content[]} accents
 * @param {string | undefined} meaning
 */
function entryMarkup(accents, meaning) {
  return html`
    <div class="pronunciation">${accents.length ? accents : html`<span class="muted">暂无音标</span>`}</div>
    <div class="example-lookup-meaning">${meaningMarkup(meaning, UNKNOWN)}</div>
  `;
}
