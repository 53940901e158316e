import { attributes, html } from '../lib/html.js';
import { elementAttributes } from './element.js';
import { appIcon } from './icons.js';

/** @import { Content } from '../lib/html.js' */
/** @import { ElementOptions } from './element.js' */

/**
 * `className`, `action` and `attrs` go to the control itself. Without a `label` the bare control is returned:
 * name it with `attrs: { 'aria-label': … }`.
 * @typedef {object} FieldParts
 * @property {Content} [label]
 * @property {Content} [hint]
 * @property {Content} [error]
 * @property {string} [id]
 * @property {string} [name]
 * @property {string | number | null} [value]
 * @property {string} [placeholder]
 * @property {boolean} [required]
 * @property {boolean} [disabled]
 * @property {boolean} [compact] lower, and only as wide as it needs, for a row or a toolbar
 *
 * @typedef {FieldParts & ElementOptions} FieldOptions
 * @typedef {FieldOptions & { checked?: boolean }} CheckOptions
 */

/**
 * A label above any control.
 * @param {Pick<FieldParts, 'label' | 'hint' | 'error'>} options
 * @param {Content} control
 */
export function field({ label, hint, error }, control) {
  if (!label) return html`${control}`;
  return html`<label class="field">
    <span class="field-label">${label}</span>${control}
    ${hint && html`<span class="field-hint">${hint}</span>`}
    ${error && html`<span class="field-error" role="alert">${error}</span>`}
  </label>`;
}

/** @param {FieldOptions & { type?: string }} options */
export function input(options) {
  const { type = 'text', value } = options;
  return field(options, html`<input ${attributes({ type, value })} ${controlAttributes(options)} />`);
}

/** @param {Omit<FieldOptions, 'label'> & { label: string }} options the label is only read out */
export function searchInput({ label, attrs, ...options }) {
  const control = input({ ...options, type: 'search', attrs: { 'aria-label': label, ...attrs } });
  return html`<span class="search-field">${appIcon('search')}${control}</span>`;
}

/** @param {FieldOptions & { rows?: number }} options */
export function textarea(options) {
  const { rows = 4, value } = options;
  // The parser drops one line break after the tag; without ours it would drop the value's own.
  return field(options, html`<textarea rows="${rows}" ${controlAttributes(options)}>\n${value}</textarea>`);
}

/** @param {FieldOptions & { items: readonly { value: string | number, label: Content, disabled?: boolean }[] }} options */
export function select(options) {
  const items = options.items.map(({ value, label, disabled }) => {
    const selected = String(value) === String(options.value);
    return html`<option ${attributes({ value, selected, disabled })}>${label}</option>`;
  });
  return field(options, html`<select ${controlAttributes(options)}>${items}</select>`);
}

/** @param {CheckOptions} options */
export function checkbox(options) {
  return checkControl(options, { type: 'checkbox' });
}

/** @param {CheckOptions} options */
export function radio(options) {
  return checkControl(options, { type: 'radio' });
}

/**
 * A check box drawn as a switch, for a setting that takes effect at once.
 * @param {CheckOptions} options
 */
export function toggle(options) {
  return checkControl(options, { type: 'checkbox', role: 'switch' });
}

/** @param {FieldOptions} options */
function controlAttributes(options) {
  const { id, name, placeholder, required, disabled, compact, error } = options;
  const own = { id, name, placeholder, required, disabled, 'aria-invalid': error ? 'true' : null };
  return elementAttributes(['input', compact && 'input-compact'], options, own);
}

/**
 * @param {CheckOptions} options
 * @param {{ type: string, role?: 'switch' }} kind
 */
function checkControl(options, kind) {
  const { label, hint, id, name, value, checked, required, disabled } = options;
  const own = { ...kind, id, name, value, checked, required, disabled };
  const control = html`<input ${elementAttributes([kind.role], options, own)} />`;
  if (!label) return control;
  return html`<label class="check">
    ${control}<span>${label}${hint && html`<span class="field-hint">${hint}</span>`}</span>
  </label>`;
}
