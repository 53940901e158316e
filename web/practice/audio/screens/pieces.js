// Markup that both screens use.
import { html } from '../../../lib/html.js';
import { displayIpa } from '../../../lib/items.js';
import { button, emptyState, iconButton, segmented } from '../../../ui/index.js';

/** @import { Content } from '../../../lib/html.js' */
/** @import { ScreenOptions } from './index.js' */

/** Above this many characters a word is set smaller. */
const LONG_WORD = 18;

/**
 * The options of a button that the screen's click handler takes.
 * @param {string} action
 * @param {string | number} [value]
 */
export const does = (action, value) => ({ attrs: { 'data-audio-action': action, 'data-value': value } });

/** @param {string} name */
export const part = (name) => html`<div class="audio-${name}" data-part="${name}"></div>`;

/**
 * A labelled row of a sheet.
 * @param {string} label
 * @param {...Content} controls
 */
export function setting(label, ...controls) {
  return html`<div class="audio-setting"><h3>${label}</h3>${controls}</div>`;
}

/**
 * @param {string} label
 * @param {string} action
 * @param {string | number} current
 * @param {{ value: string | number, label: Content }[]} choices
 */
export function choiceRow(label, action, current, choices) {
  const items = choices.map((choice) => ({ ...choice, attrs: { 'data-audio-action': action } }));
  return segmented({ label, attribute: 'data-value', current, items, block: true });
}

/** @param {Pick<ScreenOptions, 'scope' | 'scopes'>} options */
export function scopeSetting({ scope, scopes }) {
  return setting('词汇范围', choiceRow('词汇范围', 'scope', scope, [...scopes]));
}

/**
 * Choices that each need a line of explanation.
 * @param {string} label
 * @param {string} current
 * @param {{ value: string, title: string, text: string }[]} modes
 */
export function modeSetting(label, current, modes) {
  const buttons = modes.map(
    ({
      value,
      title,
      text,
    }) => html`<button type="button" role="radio" aria-checked="${String(value === current)}"
      data-audio-action="mode" data-value="${value}"><strong>${title}</strong><small>${text}</small></button>`,
  );
  return setting(
    label,
    html`<div class="audio-modes" role="radiogroup" aria-label="${label}">${buttons}</div>`,
  );
}

/** @param {StudyItem} item */
export function wordMarkup({ word }) {
  return html`<h2 class="audio-word ${word.length > LONG_WORD && 'is-long'}" lang="en">${word}</h2>`;
}

/**
 * @param {StudyItem} item
 * @param {AudioSettings['accent']} accent
 */
export function pronunciationButton(item, accent) {
  const isBritish = accent === 'en-GB';
  const ipa = displayIpa(isBritish ? item.ipaUk : item.ipaUs);
  const label = html`<b>${isBritish ? '英' : '美'}</b>${ipa && html`<span>/${ipa}/</span>`}`;
  const attrs = { ...does('speak-word').attrs, title: '播放发音' };
  return button(label, { variant: 'soft', size: 'small', icon: 'volume', className: 'audio-ipa', attrs });
}

/** @param {boolean} isFavorite */
export function favoriteButtons(isFavorite) {
  const star = { ...does('favorite'), pressed: isFavorite, className: 'star' };
  return [
    iconButton('star', isFavorite ? '取消收藏' : '收藏', star),
    iconButton('plus', '收藏到其他单词本', does('favorite-more')),
  ];
}

export function emptyScope() {
  const actions = button('更换范围', { variant: 'primary', ...does('settings') });
  return emptyState('这个范围还没有词汇', {
    icon: 'headphones',
    text: '先去学习，或者换一个范围。',
    actions,
  });
}
