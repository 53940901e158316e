import { html } from '../lib/html.js';
import { splitSenses } from '../lib/meanings.js';

const SENSE_BREAK = /[;；]/;
const BRACKETED = /[(（[【][^)）\]】]*[)）\]】]/g;

/**
 * Each sense as a button that looks it up, to show the student other words that say the same.
 * @param {string} text one line of a meaning, without its part of speech
 */
export function meaningChips(text) {
  return splitSenses(text, SENSE_BREAK).map((sense) => {
    const query = sense.replace(BRACKETED, '').trim() || sense;
    return html`<button type="button" class="coaching-meaning" data-coaching-meaning="${query}" title="查找“${query}”">${sense}</button>`;
  });
}
