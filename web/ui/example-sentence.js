import { html } from '../lib/html.js';

const ENGLISH_WORD = /([A-Za-z]+(?:['’][A-Za-z]+)?(?:-[A-Za-z]+)*)/;

/**
 * An English sentence in which every word can be tapped to look it up.
 * @param {unknown} sentence
 */
export function exampleSentenceMarkup(sentence) {
  // Splitting at a captured pattern puts the words at the odd places.
  const pieces = String(sentence ?? '').split(ENGLISH_WORD);
  return html`${pieces.map((piece, index) => (index % 2 ? wordButton(piece) : piece))}`;
}

/** @param {string} word */
function wordButton(word) {
  return html`<button type="button" class="example-word" data-example-word="${word}">${word}</button>`;
}
