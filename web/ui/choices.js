import { attributes, html } from '../lib/html.js';
import { elementAttributes } from './element.js';
import { appIcon } from './icons.js';

/** @import { Content } from '../lib/html.js' */
/** @import { Attributes, ElementOptions, Tone } from './element.js' */

/**
 * @typedef {object} Choice
 * @property {string | number} value
 * @property {Content} label
 * @property {Content} [count]
 * @property {string} [icon]
 * @property {boolean} [disabled]
 * @property {Attributes} [attrs]
 *
 * @typedef {object} Choices
 * @property {string} label names the group for a screen reader
 * @property {string} attribute each button carries its value in this attribute, such as `data-range`
 * @property {readonly Choice[]} items
 * @property {string | number | null | undefined} current
 */

/**
 * Switches between the parts of a screen.
 * @param {Choices & ElementOptions} options
 */
export function tabs(options) {
  const group = elementAttributes(['tabs'], options, { role: 'tablist', 'aria-label': options.label });
  return html`<div ${group}>${choiceButtons(options, 'tab', 'aria-selected')}</div>`;
}

/**
 * Picks one of a few values.
 * @param {Choices & ElementOptions & { block?: boolean }} options
 */
export function segmented(options) {
  const classes = ['segmented', options.block && 'segmented-block'];
  const group = elementAttributes(classes, options, { role: 'radiogroup', 'aria-label': options.label });
  return html`<div ${group}>${choiceButtons(options, 'radio', 'aria-checked')}</div>`;
}

/**
 * A small button for a filter or a suggestion.
 * @param {Content} label
 * @param {ElementOptions & { selected?: boolean, disabled?: boolean, icon?: string }} [options]
 */
export function chip(label, options = {}) {
  const { selected, disabled, icon } = options;
  const own = { type: 'button', disabled, 'aria-pressed': selected?.toString() };
  return html`<button ${elementAttributes(['chip'], options, own)}>${icon && appIcon(icon)}${label}</button>`;
}

/**
 * @param {Content} label
 * @param {Tone} [tone]
 */
export function badge(label, tone = 'neutral') {
  return html`<span class="badge tone-${tone}">${label}</span>`;
}

/**
 * @param {Choices} choices
 * @param {string} role
 * @param {string} stateAttribute
 */
function choiceButtons({ items, current, attribute }, role, stateAttribute) {
  return items.map(({ value, label, count, icon, disabled, attrs }) => {
    const state = String(String(value) === String(current));
    const own = attributes({ role, [stateAttribute]: state, [attribute]: value, disabled, ...attrs });
    const figure = count != null && html`<span class="choice-count">${count}</span>`;
    return html`<button type="button" ${own}>${icon && appIcon(icon)}${label}${figure}</button>`;
  });
}
