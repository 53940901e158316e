import { html } from '../lib/html.js';
import { elementAttributes } from './element.js';
import { appIcon } from './icons.js';

/** @import { Content } from '../lib/html.js' */
/** @import { ElementOptions, Tone } from './element.js' */

/** @typedef {{ title?: Content, subtitle?: Content, actions?: Content }} Heading */

/**
 * A screen: its header, then its blocks in one centred column.
 * @param {Heading & ElementOptions & { width?: 'narrow' | 'wide' }} options
 * @param {...Content} content
 */
export function page(options, ...content) {
  return html`<div ${elementAttributes(['page', options.width && `page-${options.width}`], options)}>
    ${options.title && pageHeader(options)}${content}
  </div>`;
}

/** @param {Heading} heading */
export function pageHeader({ title, subtitle, actions }) {
  return html`<header class="page-header">
    ${headingText(html`<h1>${title}</h1>`, subtitle)}${actions && cluster(actions)}
  </header>`;
}

/**
 * With an `action`, a `route` or `clickable`, the whole card is one button and must hold no other control.
 * @param {Heading & ElementOptions & { flush?: boolean, clickable?: boolean }} options
 * @param {...Content} content
 */
export function card(options, ...content) {
  const { title, subtitle, actions, flush } = options;
  const classes = ['card', flush && 'card-flush'];
  const header = html`<div class="card-header">
    ${headingText(html`<h2>${title}</h2>`, subtitle)}${actions && cluster(actions)}
  </div>`;
  const inside = [title && header, content];
  return options.clickable || options.action || options.route
    ? html`<button type="button" ${elementAttributes([...classes, 'card-link'], options)}>${inside}</button>`
    : html`<section ${elementAttributes(classes, options)}>${inside}</section>`;
}

/**
 * @param {Content} title
 * @param {Content} [aside] a figure, hint or button at the far end
 */
export function sectionHeading(title, aside) {
  return html`<div class="section-heading">
    <h2>${title}</h2><div class="section-heading-aside">${aside}</div>
  </div>`;
}

/**
 * Blocks under a section heading.
 * @param {ElementOptions & { title: Content, aside?: Content }} options
 * @param {...Content} content
 */
export function section(options, ...content) {
  return html`<section ${elementAttributes(['section'], options)}>
    ${sectionHeading(options.title, options.aside)}${content}
  </section>`;
}

/**
 * A card that folds.
 * @param {ElementOptions & { title: Content, aside?: Content, icon?: string, open?: boolean }} options
 * @param {...Content} content
 */
export function disclosure(options, ...content) {
  const { title, aside, icon, open } = options;
  return html`<details ${elementAttributes(['card', 'disclosure'], options, { open })}>
    <summary>
      ${icon && iconTile(icon)}<strong>${title}</strong>
      <span class="muted small">${aside}</span>${appIcon('chevron-down')}
    </summary>
    <div class="disclosure-body">${content}</div>
  </details>`;
}

/**
 * Controls side by side, wrapping when they must.
 * @param {...Content} content
 */
export function cluster(...content) {
  return html`<div class="cluster">${content}</div>`;
}

/**
 * The closing buttons of a form or sheet; the main one goes last.
 * @param {...Content} buttons
 */
export function actionRow(...buttons) {
  return html`<div class="actions">${buttons}</div>`;
}

/**
 * @param {string} icon
 * @param {Tone} [tone]
 */
export function iconTile(icon, tone = 'brand') {
  return html`<span class="icon-tile tone-${tone}">${appIcon(icon)}</span>`;
}

/**
 * @param {Content} heading
 * @param {Content} subtitle
 */
export function headingText(heading, subtitle) {
  return html`<div class="heading-text">${heading}${subtitle && html`<p>${subtitle}</p>`}</div>`;
}
