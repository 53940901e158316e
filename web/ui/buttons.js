import { html } from '../lib/html.js';
import { elementAttributes } from './element.js';
import { appIcon } from './icons.js';

/** @import { Content } from '../lib/html.js' */
/** @import { ElementOptions } from './element.js' */

/**
 * @typedef {object} ButtonLook
 * @property {'primary' | 'secondary' | 'soft' | 'ghost' | 'link' | 'danger' | 'destructive'} [variant]
 * @property {'small' | 'large'} [size]
 * @property {string} [icon]
 * @property {'button' | 'submit'} [type]
 * @property {boolean} [block] as wide as its container
 * @property {boolean} [disabled]
 * @property {boolean} [pressed] for a button that stays on or off
 *
 * @typedef {ButtonLook & ElementOptions} ButtonOptions
 */

/**
 * @param {Content} label
 * @param {ButtonOptions} [options]
 */
export function button(label, options = {}) {
  const { variant = 'secondary', size, icon, type = 'button', block, disabled, pressed } = options;
  const classes = ['button', `button-${variant}`, size && `button-${size}`, block && 'button-block'];
  const own = { type, disabled, 'aria-pressed': pressed?.toString() };
  return html`<button ${elementAttributes(classes, options, own)}>${icon && appIcon(icon)}${label}</button>`;
}

/**
 * @param {string} icon
 * @param {string} label read out, and shown as a tooltip
 * @param {ButtonOptions} [options]
 */
export function iconButton(icon, label, options = {}) {
  return button('', {
    variant: 'ghost',
    ...options,
    icon,
    className: `button-icon ${options.className ?? ''}`.trim(),
    attrs: { 'aria-label': label, title: label, ...options.attrs },
  });
}
