import { html } from '../lib/html.js';
import { elementAttributes } from './element.js';
import { appIcon } from './icons.js';
import { cluster, iconTile } from './layout.js';

/** @import { Content } from '../lib/html.js' */
/** @import { ElementOptions, Tone } from './element.js' */

/** @typedef {ElementOptions & { text?: Content, actions?: Content, icon?: string, compact?: boolean }} StateOptions */

const NOTICE_ICONS = {
  neutral: 'info',
  brand: 'info',
  success: 'success',
  warning: 'warning',
  danger: 'error',
};

/**
 * A message inside a page or a sheet.
 * @param {Content} text
 * @param {ElementOptions & { tone?: Tone, title?: Content, actions?: Content }} [options]
 */
export function notice(text, options = {}) {
  const { tone = 'brand', title, actions } = options;
  const own = { role: tone === 'danger' ? 'alert' : null };
  return html`<div ${elementAttributes(['notice', `tone-${tone}`], options, own)}>
    ${appIcon(NOTICE_ICONS[tone])}
    <div class="notice-text">${title && html`<strong>${title}</strong>`}${text}</div>
    ${actions && cluster(actions)}
  </div>`;
}

/**
 * @param {Content} [text]
 * @param {ElementOptions & { compact?: boolean }} [options]
 */
export function loadingState(text = '正在读取…', options = {}) {
  return html`<div ${stateAttributes(options, 'status')}><span class="spinner"></span><p>${text}</p></div>`;
}

/**
 * @param {Content} title
 * @param {StateOptions} [options] a compact state is one quiet line without a picture
 */
export function emptyState(title, options = {}) {
  return state(title, iconTile(options.icon ?? 'inbox'), options);
}

/**
 * @param {Content} title
 * @param {StateOptions} [options] give it a way to try again in `actions`
 */
export function errorState(title, options = {}) {
  return state(title, iconTile(options.icon ?? 'warning', 'danger'), options, 'alert');
}

/**
 * @param {Content} title
 * @param {Content} picture
 * @param {StateOptions} options
 * @param {string} [role]
 */
function state(title, picture, options, role) {
  const { text, actions, compact } = options;
  return html`<div ${stateAttributes(options, role)}>
    ${compact ? html`<p>${title}</p>` : html`${picture}<strong>${title}</strong>`}
    ${text && html`<p>${text}</p>`}${actions && cluster(actions)}
  </div>`;
}

/**
 * @param {StateOptions} options
 * @param {string} [role]
 */
function stateAttributes(options, role) {
  return elementAttributes(['state', options.compact && 'state-compact'], options, { role });
}
