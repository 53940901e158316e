// Describes what is on show, for a model that cannot see.

import { findAll } from '../../lib/dom.js';
import { createMask, FIELDS, isField, isProtected, SECRET_CARD } from './privacy.js';

const CONTROLS = `button, a, ${FIELDS}, [role="button"], [role="switch"]`;
const MOST_CONTROLS = 150;
const LONGEST = { label: 200, value: 500, text: 12_000 };

/** @typedef {ReturnType<typeof createMask>} Mask */

/** @param {HTMLElement} element */
export function isVisible(element) {
  return element.getClientRects().length > 0 && !element.closest('[hidden], [aria-hidden="true"]');
}

/** @param {HTMLElement} element */
export function isDisabled(element) {
  return element.matches(':disabled, [aria-disabled="true"]');
}

/** @param {Element} element */
export function isTickable(element) {
  return element.matches('input[type="checkbox"], input[type="radio"]');
}

/**
 * @param {HTMLElement} root
 * @param {number} version makes the references of this read differ from those of every other
 */
export function readPage(root, version) {
  const all = findAll(root, CONTROLS);
  const mask = createMask(all);
  const shown = all
    .filter((element) => isVisible(element) && !element.closest(SECRET_CARD))
    .slice(0, MOST_CONTROLS);
  const elements = new Map(shown.map((element, index) => [`ui-${version}-${index}`, element]));
  const [heading] = findAll(root, 'h1, h2, h3');
  return {
    elements,
    title: mask(heading?.innerText ?? ''),
    text: mask(root.innerText).slice(0, LONGEST.text),
    controls: [...elements].map(([ref, element]) => ({ ref, ...describe(element, mask) })),
  };
}

/**
 * @param {HTMLElement} element
 * @param {Mask} mask
 */
function describe(element, mask) {
  const isOffLimits = isProtected(element);
  return {
    kind: element.localName,
    type: element instanceof HTMLInputElement ? element.type : (element.getAttribute('role') ?? ''),
    label: mask(labelOf(element)).trim().slice(0, LONGEST.label),
    disabled: isDisabled(element),
    protected: isOffLimits,
    ...(isField(element) && !isOffLimits && contentOf(element, mask)),
    ...(element instanceof HTMLInputElement && isTickable(element) && { checked: element.checked }),
  };
}

/** @param {HTMLElement} element */
function labelOf(element) {
  const candidates = [
    element.getAttribute('aria-label'),
    isField(element) && element.labels?.[0]?.innerText,
    element.innerText,
    element.getAttribute('placeholder'),
    element.getAttribute('name'),
  ];
  return candidates.find(Boolean) || '';
}

/**
 * @param {import('./privacy.js').Field} field
 * @param {Mask} mask
 */
function contentOf(field, mask) {
  const value = mask(field.value).slice(0, LONGEST.value);
  if (!(field instanceof HTMLSelectElement)) return { value };
  const options = [...field.options].map((option) => ({
    value: mask(option.value),
    label: mask(option.label),
  }));
  return { value, options };
}
