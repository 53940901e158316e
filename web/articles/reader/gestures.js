// What clicks, presses and keys on the text mean.
import { closest, findAll } from '../../lib/dom.js';

export const CLICK_DELAY_MS = 360;
export const LONG_PRESS_MS = 550;
const CLICKS_IGNORED_AFTER_PRESS_MS = 900;
const PRESS_TOLERANCE_PX = 10;

const WORD = '[data-reader-word]';
const SENTENCE = '[data-reader-sentence]';

/**
 * @param {HTMLElement} root
 * @param {object} actions
 * @param {(word: HTMLElement) => void} actions.onWord
 * @param {(sentenceId: string) => void} actions.onSentence
 * @param {(sentenceId: string) => void} actions.onParagraph
 * @param {AbortSignal} signal ends the listening
 */
export function listenForGestures(root, { onWord, onSentence, onParagraph }, signal) {
  /** @type {{ sentenceId: string, timer: number } | null} A click that may yet become a double one. */
  let click = null;
  /** @type {{ x: number, y: number, timer: number } | null} */
  let press = null;
  let clicksIgnoredUntil = 0;

  function cancelClick() {
    clearTimeout(click?.timer);
    click = null;
  }

  function cancelPress() {
    clearTimeout(press?.timer);
    press = null;
  }

  /** @param {MouseEvent} event */
  function handleClick(event) {
    const sentenceId = sentenceIdAt(event.target);
    if (!sentenceId) return false;
    const isSecond = click?.sentenceId === sentenceId;
    cancelClick();
    const endsSelection = getSelection()?.isCollapsed === false;
    if (performance.now() < clicksIgnoredUntil || endsSelection) return true;

    if (isSecond) {
      onSentence(sentenceId);
      return true;
    }
    const word = closest(event.target, WORD);
    const timer = window.setTimeout(() => {
      click = null;
      if (word) onWord(word);
    }, CLICK_DELAY_MS);
    click = { sentenceId, timer };
    return true;
  }

  /** @param {PointerEvent} event */
  function startPress({ target, button, clientX, clientY }) {
    cancelPress();
    const sentenceId = sentenceIdAt(target);
    if (!sentenceId || button !== 0) return;
    const timer = window.setTimeout(() => {
      cancelClick();
      clicksIgnoredUntil = performance.now() + CLICKS_IGNORED_AFTER_PRESS_MS;
      onParagraph(sentenceId);
    }, LONG_PRESS_MS);
    press = { x: clientX, y: clientY, timer };
  }

  /** @param {PointerEvent} event */
  function followPress({ clientX, clientY }) {
    if (press && Math.hypot(clientX - press.x, clientY - press.y) > PRESS_TOLERANCE_PX) cancelPress();
  }

  /** @param {MouseEvent} event */
  function handleDoubleClick({ target }) {
    const sentenceId = sentenceIdAt(target);
    if (!sentenceId) return;
    cancelClick();
    onSentence(sentenceId);
  }

  /** @param {KeyboardEvent} event */
  function handleKey(event) {
    const text = closest(event.target, '.reader-text');
    if (!text || event.altKey || event.ctrlKey || event.metaKey) return;
    const word = closest(event.target, WORD);
    if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') focusNextWord(text, word, event.key);
    else if (word && event.key === 'Enter' && event.shiftKey) onSentence(sentenceIdAt(word));
    else if (word && (event.key === 'Enter' || event.key === ' ')) onWord(word);
    else return;
    event.preventDefault();
  }

  /** @param {Event} event */
  const suppressOnText = (event) => sentenceIdAt(event.target) && event.preventDefault();

  root.addEventListener('pointerdown', startPress, { signal });
  root.addEventListener('pointermove', followPress, { signal });
  root.addEventListener('dblclick', handleDoubleClick, { signal });
  root.addEventListener('keydown', handleKey, { signal });
  root.addEventListener('contextmenu', suppressOnText, { signal });
  // A double click would select the word under it.
  root.addEventListener('mousedown', (event) => event.detail > 1 && suppressOnText(event), { signal });
  for (const type of ['pointerup', 'pointercancel', 'scroll']) {
    window.addEventListener(type, cancelPress, { signal, capture: true, passive: true });
  }

  function cancel() {
    cancelClick();
    cancelPress();
  }

  return { handleClick, cancel };
}

/** @param {EventTarget | null} target */
function sentenceIdAt(target) {
  return closest(target, SENTENCE)?.dataset.readerSentence ?? '';
}

/**
 * The text is one stop for the Tab key, and the arrows walk its words, beginning with the first in view.
 * @param {HTMLElement} text
 * @param {HTMLElement | null} current
 * @param {string} key
 */
function focusNextWord(text, current, key) {
  const words = findAll(text, WORD);
  const next = current
    ? words[words.indexOf(current) + (key === 'ArrowLeft' ? -1 : 1)]
    : firstWordInView(text);
  if (!next) return;
  next.tabIndex = -1;
  next.setAttribute('role', 'button');
  next.focus();
}

/**
 * A long text lays out only the paragraphs near the view, so the paragraph is found before its word: asking
 * where each word above it is would lay them all out.
 * @param {HTMLElement} text
 */
function firstWordInView(text) {
  for (const paragraph of text.children) {
    if (paragraph.getBoundingClientRect().bottom <= 0) continue;
    const word = findAll(paragraph, WORD).find((candidate) => candidate.getBoundingClientRect().top > 0);
    if (word) return word;
  }
  return undefined;
}
