import { html } from '../lib/html.js';

/**
 * How a word is built: "un（不） ＋ able（能） ＝ unable（不能的）". Nothing unless every part is explained.
 * @param {string} word
 * @param {WordRelationsEntry['roots'] | undefined} analysis
 */
export function wordRootEquationMarkup(word, analysis) {
  const { parts = [], meaning } = analysis ?? {};
  if (!meaning || parts.length === 0 || !parts.every((part) => part.form && part.meaning)) return null;
  // A word that is itself its family's root has nothing to take apart; its related words say the rest.
  if (parts.length === 1 && parts[0].form.toLowerCase() === word.toLowerCase()) return null;
  /** @type {(form: string, sense: string) => import('../lib/html.js').Markup} */
  const term = (form, sense) => html`<span><strong lang="en">${form}</strong>（${sense}）</span>`;
  const terms = parts.map((part, index) => html`${index > 0 && ' ＋ '}${term(part.form, part.meaning)}`);
  return html`${terms} ＝ ${term(word, meaning)}`;
}
