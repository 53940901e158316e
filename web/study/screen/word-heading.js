// The word at the top of a question and of a detail page. It stays in one place from the one to the other.
import { html } from '../../lib/html.js';
import { button } from '../../ui/index.js';

/** The longest word of each size class. */
const SIZE_STEPS = [8, 12, 16, 24, 36];
const PASSES = 3;
const MIN_FONT_PX = 14;
const MIN_SCALED_FONT_PX = 15;
const FIT_MARGIN = 0.98;

/** @param {string} word */
export function studyWord(word) {
  const size = SIZE_STEPS.filter((longest) => word.length > longest).length;
  return html`<h1 class="study-word study-word-size-${size}" lang="en">${word}</h1>`;
}

/**
 * @param {StudyItem} item
 * @param {(item: StudyItem) => import('../../lib/html.js').Content} transcriptions
 */
export function pronunciationOf(item, transcriptions) {
  if (item.contentType !== 'phrase') return transcriptions(item);
  return button('朗读词组', { size: 'small', icon: 'volume', attrs: { 'data-speak': item.word } });
}

/** @param {Partial<ProgressRecord> | null | undefined} record */
export function passDots(record) {
  const passes = [record?.day0Pass1Completed, record?.day0Pass2Completed, record?.day0Pass3Completed];
  const label = `已完成 ${passes.filter(Boolean).length} 遍，共 ${PASSES} 遍`;
  const dots = passes.map((done) => html`<i class="${done ? 'is-done' : ''}"></i>`);
  return html`<div class="study-passes" role="img" aria-label="${label}" title="${label}">${dots}</div>`;
}

/**
 * Shrinks a word that is wider than its line, and lets it break if that is not enough.
 * @param {HTMLElement} word
 */
export function fitWord(word) {
  if (word.scrollWidth <= word.clientWidth) return;
  const style = getComputedStyle(word);
  const smallest = Math.max(MIN_FONT_PX, MIN_SCALED_FONT_PX * Number(style.getPropertyValue('--text-scale')));
  const fitting = ((parseFloat(style.fontSize) * word.clientWidth) / word.scrollWidth) * FIT_MARGIN;
  word.style.fontSize = `${Math.max(smallest, fitting)}px`;
  if (fitting < smallest) word.style.overflowWrap = 'anywhere';
}

/**
 * The foot of the card: the one button that goes on.
 * @param {string} label
 * @param {string} action
 */
export function advanceFooter(label, action) {
  return html`<footer class="study-footer">
    ${button(label, { variant: 'primary', size: 'large', block: true, action, className: 'study-advance' })}
    <p class="study-hint">也可按 Enter 键继续</p>
  </footer>`;
}
