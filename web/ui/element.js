import { attributes } from '../lib/html.js';

/** @typedef {Record<string, string | number | boolean | null | undefined>} Attributes */
/** @typedef {'neutral' | 'brand' | 'success' | 'warning' | 'danger'} Tone */

/**
 * What every component accepts for its outer element.
 * @typedef {object} ElementOptions
 * @property {string} [className] added to the component's own classes
 * @property {string} [action] `data-action`
 * @property {string} [route] `data-route`
 * @property {Attributes} [attrs] any other attributes
 */

/**
 * @param {(string | false | null | undefined)[]} classes the component's own
 * @param {ElementOptions} options the caller's
 * @param {Attributes} [own] the component's other attributes, which the caller's override
 */
export function elementAttributes(classes, { className, action, route, attrs }, own = {}) {
  return attributes({
    class: [...classes, className].filter(Boolean).join(' '),
    'data-action': action,
    'data-route': route,
    ...own,
    ...attrs,
  });
}
