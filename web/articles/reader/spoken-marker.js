import { findAll } from '../../lib/dom.js';
import { WORD } from './markup.js';

/** The share of the window's height below which the spoken sentence is brought back up. */
const LOWEST_PLACE = 0.8;

/**
 * Marks the sentence and the word that are being spoken.
 * @param {HTMLElement} root
 */
export function createSpokenMarker(root) {
  /** @type {HTMLElement | null} */
  let sentence = null;
  /** @type {HTMLElement | undefined} */
  let word;

  /**
   * @param {SentenceRow} row
   * @param {number} offset
   */
  function mark(row, offset) {
    const previous = sentence;
    clear();
    sentence = root.querySelector(`[data-reader-sentence="${row.id}"]`);
    if (!sentence) return;
    const index = [...row.text.matchAll(WORD)].findIndex((match) => match.index + match[0].length > offset);
    word = findAll(sentence, '[data-reader-word]')[index];
    sentence.classList.add('is-spoken');
    word?.classList.add('is-spoken');
    if (sentence !== previous) follow(sentence, previous);
  }

  function clear() {
    sentence?.classList.remove('is-spoken');
    word?.classList.remove('is-spoken');
    sentence = null;
  }

  return { mark, clear };
}

/**
 * A learner who has scrolled away from the voice is left where they are.
 * @param {HTMLElement} sentence
 * @param {HTMLElement | null} previous
 */
function follow(sentence, previous) {
  const left = previous?.getBoundingClientRect();
  if (left && (left.bottom < 0 || left.top > innerHeight)) return;
  const { top, bottom } = sentence.getBoundingClientRect();
  if (top < 0 || bottom > innerHeight * LOWEST_PLACE)
    sentence.scrollIntoView({ block: 'center', behavior: 'smooth' });
}
