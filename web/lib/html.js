/** Each served script has its own copy of this module, so markup is known by a shared symbol, not a class. */
const MARKUP = Symbol.for('lumaquill.markup');

/** @type {Record<string, string>} */
const ENTITIES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', "'": '&#39;', '"': '&quot;' };

/** @typedef {{ readonly [MARKUP]: string }} Markup Text that is safe to parse as HTML. */
/** @typedef {Markup | string | number | boolean | null | undefined | ContentList} Content */
/** @typedef {readonly Content[]} ContentList */

/** @param {unknown} value */
export function escapeHtml(value) {
  return String(value ?? '').replace(/[&<>'"]/g, (character) => ENTITIES[character]);
}

/**
 * The one way to make markup. Every value is escaped unless it is markup itself; lists are joined; null,
 * undefined and false leave nothing, so `${done && html`…`}` works. Always quote attribute values, and
 * write a boolean one as `aria-pressed="${String(pressed)}"`.
 * @param {TemplateStringsArray} strings
 * @param {...Content} values
 * @returns {Markup}
 */
export function html(strings, ...values) {
  return { [MARKUP]: strings.reduce((text, next, index) => text + markupText(values[index - 1]) + next) };
}

/**
 * Attributes from a record: true gives the bare name; false, null and undefined leave the attribute out.
 * @param {Record<string, string | number | boolean | null | undefined>} values
 * @returns {Markup}
 */
export function attributes(values) {
  const written = Object.entries(values)
    .filter(([, value]) => value != null && value !== false)
    .map(([name, value]) => {
      if (!/^[a-z][\w-]*$/i.test(name)) throw new TypeError(`Not an attribute name: ${name}`);
      return value === true ? name : `${name}="${escapeHtml(value)}"`;
    });
  return { [MARKUP]: written.join(' ') };
}

/**
 * The HTML text of any content, for a document that is written elsewhere (a print window, a file).
 * @param {Content} content
 * @returns {string}
 */
export function markupText(content) {
  if (content == null || content === false) return '';
  if (Array.isArray(content)) return content.map(markupText).join('');
  return typeof content === 'object' && MARKUP in content ? content[MARKUP] : escapeHtml(content);
}

/**
 * Replaces what an element shows.
 * @param {Element} element
 * @param {Content} content
 */
export function paint(element, content) {
  element.innerHTML = markupText(content);
}

/**
 * Makes the first element of some markup.
 * @param {Markup} markup
 */
export function createElement(markup) {
  const template = document.createElement('template');
  template.innerHTML = markupText(markup);
  return /** @type {HTMLElement} */ (document.adoptNode(template.content).firstElementChild);
}
