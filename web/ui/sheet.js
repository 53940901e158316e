import { html } from '../lib/html.js';
import { iconButton } from './buttons.js';
import { elementAttributes } from './element.js';
import { actionRow, headingText } from './layout.js';

/** @import { Content } from '../lib/html.js' */
/** @import { ElementOptions } from './element.js' */

/**
 * @typedef {object} SheetParts
 * @property {Content} title
 * @property {Content} [subtitle]
 * @property {Content} [actions] buttons that stay in view under the scrolling body
 * @property {'small' | 'large' | 'full'} [size]
 * @property {Content} [close] replaces the close button; false leaves it out
 */

/**
 * What a modal holds.
 * @param {SheetParts & ElementOptions} options
 * @param {...Content} content
 */
export function sheet(options, ...content) {
  const { title, subtitle, actions, size } = options;
  const close = options.close ?? iconButton('close', '关闭', { action: 'modal-close' });
  return html`<div ${elementAttributes(['sheet', size && `sheet-${size}`], options)}>
    <header class="sheet-header">${headingText(html`<h2>${title}</h2>`, subtitle)}${close}</header>
    <div class="sheet-body">${content}</div>
    ${actions && actionRow(actions)}
  </div>`;
}
