import { attributes, html } from '../../lib/html.js';
import { button, iconButton, select } from '../../ui/index.js';
import { FONT_SCALE, SPEECH_RATE } from './preferences.js';

/** Captures, so that splitting by it keeps the words. */
export const WORD = /(\p{Script=Latin}+(?:['’]\p{Script=Latin}+)?(?:-\p{Script=Latin}+)*)/gu;
/** From here on, only the paragraphs in view are laid out. */
const LONG_TEXT_SENTENCES = 300;

/**
 * @param {SentenceRow[]} rows
 * @param {ArticleLanguage} language
 * @param {number} fontScale
 */
export function textMarkup(rows, language, fontScale) {
  /** @type {SentenceRow[][]} */
  const paragraphs = [];
  for (const row of rows) (paragraphs[row.paragraphIndex] ??= []).push(row);
  const own = attributes({
    class: rows.length > LONG_TEXT_SENTENCES ? 'reader-text is-long' : 'reader-text',
    lang: language === 'zh' ? 'zh-CN' : 'en',
    style: `--reader-scale: ${fontScale}`,
    'aria-label': '正文。左右方向键选词，Enter 查词，Shift + Enter 查看句子翻译',
  });
  return html`<div ${own} role="group" tabindex="0">${paragraphs.map(paragraphMarkup)}</div>`;
}

/** @param {SentenceRow[]} rows */
function paragraphMarkup(rows) {
  const { paragraphText } = rows[0];
  let end = 0;
  const sentences = rows.map(({ id, text }) => {
    // Not found when the sentence comes from a pair, which may differ from the paragraph in its white space.
    const start = paragraphText.indexOf(text, end);
    const gap = start < 0 || paragraphText.slice(end, start).trim() ? ' ' : paragraphText.slice(end, start);
    end = start < 0 ? end : start + text.length;
    return html`${gap}<span data-reader-sentence="${id}">${wordsMarkup(text)}</span>`;
  });
  return html`<p>${sentences}</p>`;
}

/** @param {string} text */
function wordsMarkup(text) {
  return text
    .split(WORD)
    .map((part, index) => (index % 2 ? html`<span data-reader-word="${part}">${part}</span>` : part));
}

/** @param {boolean} reading */
export function speechButtonMarkup(reading) {
  return button(reading ? '停止朗读' : '朗读全文', {
    variant: reading ? 'soft' : 'ghost',
    size: 'small',
    icon: reading ? 'stop' : 'volume',
    action: 'reader-speak',
  });
}

/** @param {{ reading: boolean, speechRate: number, fontScale: number }} state */
export function controlsMarkup({ reading, speechRate, fontScale }) {
  const count = Math.round((SPEECH_RATE.max - SPEECH_RATE.min) / SPEECH_RATE.step) + 1;
  const items = Array.from({ length: count }, (_, index) => {
    const rate = (SPEECH_RATE.min + index * SPEECH_RATE.step).toFixed(1);
    return { value: Number(rate), label: `${rate}×` };
  });
  const rateAttributes = { 'aria-label': '朗读速度', title: '朗读速度', 'data-reader-rate': true };
  return html`<div class="reader-controls">
    ${speechButtonMarkup(reading)}${select({ items, value: speechRate, compact: true, attrs: rateAttributes })}
    ${iconButton('text', '字号', { size: 'small', action: 'reader-font', attrs: { 'aria-expanded': 'false' } })}
    ${fontPanel(fontScale)}
  </div>`;
}

/** @param {number} scale */
export function percentOf(scale) {
  return Math.round(scale * 100);
}

/** @param {number} fontScale */
function fontPanel(fontScale) {
  const range = attributes({
    min: percentOf(FONT_SCALE.min),
    max: percentOf(FONT_SCALE.max),
    step: percentOf(FONT_SCALE.step),
    value: percentOf(fontScale),
  });
  return html`<div class="reader-font-panel" hidden>
    <input type="range" ${range} aria-label="阅读字号" data-reader-font />
    <output>${percentOf(fontScale)}%</output>
    ${button('重置', { variant: 'link', size: 'small', action: 'reader-font-reset' })}
  </div>`;
}
