import { findAll } from '../../lib/dom.js';
import { isAbortError } from '../../lib/errors.js';
import { spokenMeaningParts, spokenWord } from '../../lib/spoken-text.js';

/** A learner who is clicking through has gone on before the voice begins. */
const START_DELAY_MS = 180;

/**
 * Reads the study screen to the learner, as far as their settings ask.
 * @param {Pick<App, 'root' | 'getState' | 'speech'>} app
 */
export function createReadAloud({ root, getState, speech }) {
  let timer = 0;
  /** @type {AbortSignal | null} Aborted once anything else has begun to speak. */
  let reading = null;

  function stop() {
    clearTimeout(timer);
    if (reading && !reading.aborted) speech.stop();
    reading = null;
  }

  /**
   * @param {StudyItem} item
   * @param {{ wordOnly: boolean }} options
   */
  function start(item, { wordOnly }) {
    stop();
    const { detailReadAloudMode: mode } = getState().settings;
    if (mode !== 'none')
      timer = setTimeout(() => read(segments(item, wordOnly ? 'word' : mode)), START_DELAY_MS);
  }

  /**
   * @param {StudyItem} item
   * @param {string} mode
   */
  function segments(item, mode) {
    /** @param {string} selector */
    const texts = (selector) => findAll(root, selector).map((element) => element.textContent ?? '');
    const meanings =
      mode === 'word' ? [] : texts('.item-study-core .meaning-text').flatMap(spokenMeaningParts);
    const examples =
      mode === 'meaning_examples' ? new Set(texts('.item-study-examples .example-english')) : [];
    return [
      { text: spokenWord(item.word) },
      ...meanings.map((text) => ({ text, lang: 'zh-CN' })),
      ...[...examples].map((text) => ({ text })),
    ];
  }

  /** @param {{ text: string, lang?: string }[]} pieces */
  async function read(pieces) {
    const signal = (reading = speech.begin());
    try {
      for (const { text, ...voice } of pieces) {
        if (!signal.aborted) await speech.adapter.speak(text, { ...speech.voice(), ...voice, signal });
      }
    } catch (error) {
      // Nobody asked for this reading, so its failure is not worth a message on every word.
      if (!isAbortError(error)) console.warn('Read-aloud failed', error);
    }
  }

  return { start, stop };
}
