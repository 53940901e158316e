import { attributes, html } from '../lib/html.js';
import { appIcon } from '../ui/index.js';

/** @import { Content } from '../lib/html.js' */

/**
 * A card that folds, for a page that remembers which of its cards are open.
 * @param {{ title: Content, aside: Content, open: boolean, attrs: import('../ui/element.js').Attributes }} header
 * @param {...Content} content
 */
export function fold({ title, aside, open, attrs }, ...content) {
  return html`<section class="card card-flush">
    <button type="button" class="course-fold" aria-expanded="${String(open)}" ${attributes(attrs)}>
      <strong class="grow">${title}</strong><span class="muted small">${aside}</span>${appIcon('chevron-down')}
    </button>
    ${open && content}
  </section>`;
}

/**
 * @template T
 * @param {Set<T>} open
 * @param {T} key
 */
export function toggleFold(open, key) {
  if (!open.delete(key)) open.add(key);
}
