import { errorMessage, isAbortError } from '../../lib/errors.js';
import { spokenWord } from '../../lib/spoken-text.js';

/** @import { Preloadable } from './pronunciation-audio.js' */

const DEFAULT_RATE = 0.9;

/**
 * The page has one voice: whatever begins to speak ends what was speaking.
 * @param {Pick<App, 'getState' | 'toast'> & { adapter: import('./speech-adapter.js').SpeechAdapter }} options
 */
export function createSpeech({ getState, toast, adapter }) {
  let current = new AbortController();
  const stop = () => current.abort();

  /** The accent and the rate of the learner's settings. */
  function voice() {
    const { accent, rate } = getState().settings;
    return { lang: accent || 'en-US', rate: Number(rate) || DEFAULT_RATE };
  }

  /** For a reading of several pieces: pass the signal to the adapter with each. */
  function begin() {
    stop();
    current = new AbortController();
    return current.signal;
  }

  /**
   * A failure is shown as a toast.
   * @param {string} text
   * @param {string} [accent]
   */
  async function speak(text, accent) {
    const { lang, rate } = voice();
    try {
      await adapter.speak(spokenWord(text), { lang: accent || lang, rate, signal: begin() });
    } catch (error) {
      if (!isAbortError(error)) toast(errorMessage(error, '朗读失败，请检查系统语音设置'));
    }
  }

  /** @param {readonly Preloadable[]} items */
  const preloadPronunciations = (items) => adapter.preloadPronunciations(items, voice().lang);

  return { adapter, voice, begin, stop, speak, preloadPronunciations };
}
