// Speaks English with clips from the speech service when that is quick, and with the caller's fallback otherwise.
import { spokenWord } from '../../lib/spoken-text.js';
import { clamp, unique } from '../../lib/values.js';
import { cancellation, createClips } from './clips.js';
import { createPreloader } from './preloader.js';

/** @import { ClipOptions, ClipRequest } from './clips.js' */

/**
 * @typedef {object} SpeakOptions
 * @property {string} [lang]
 * @property {number} [rate]
 * @property {AbortSignal} [signal]
 * @property {(options: { signal: AbortSignal }) => Promise<void>} [fallback] the system's voice
 *
 * @typedef {string | { word?: string, lemma?: string, display?: string, exampleEn?: string }} Preloadable
 * @typedef {ReturnType<typeof create>} PronunciationPlayer
 */

const ACCENTS = ['en-US', 'en-GB'];
const LONGEST_TEXT = 600;
const START_DEADLINE_MS = 1300;
const MOST_PRELOADED_ITEMS = 8;
const END_GUARD = { perCharacterMs: 600, shortestMs: 30_000, longestMs: 240_000 };

/** @param {unknown} text */
export function normalizeText(text) {
  return spokenWord(String(text ?? '').normalize('NFKC'))
    .replace(/\s+/g, ' ')
    .trim();
}

/**
 * @param {Window & typeof globalThis} host
 * @param {ClipOptions & { timeoutMs?: number }} options
 */
export function create(host, options) {
  const { timeoutMs = START_DEADLINE_MS } = options;
  const clips = createClips(host, options);
  const preloader = createPreloader(clips);
  /** @type {AbortController | null} */
  let playback = null;

  /**
   * Null for what the service is never asked.
   * @param {string} rawText
   * @param {string} accent
   */
  function requestFor(rawText, accent) {
    const text = normalizeText(rawText);
    const valid = text && [...text].length <= LONGEST_TEXT && !/\p{Cc}/u.test(rawText.trim());
    return valid && ACCENTS.includes(accent) ? clips.requestFor(text, accent) : null;
  }

  const cancel = () => playback?.abort();

  /**
   * Resolves when the text has been spoken, and rejects with an `AbortError` when something else took its place.
   * @param {string} text
   * @param {SpeakOptions} [speakOptions]
   */
  async function speak(text, { lang = 'en-US', rate = 1, signal, fallback } = {}) {
    cancel();
    if (signal?.aborted) throw cancellation();
    const own = (playback = new AbortController());
    const abort = () => own.abort();
    signal?.addEventListener('abort', abort);
    try {
      const request = 'Audio' in host ? requestFor(text, lang) : null;
      if (request && (await playOnline(request, clamp(Number(rate) || 1, 0.5, 2), own.signal))) return;
      if (own.signal.aborted || request?.isCurrent() === false) throw cancellation();
      if (!fallback) throw new Error('当前设备不支持朗读');
      await fallback({ signal: own.signal });
    } catch (error) {
      throw own.signal.aborted ? cancellation() : error;
    } finally {
      signal?.removeEventListener('abort', abort);
      if (playback === own) playback = null;
    }
  }

  /**
   * True when the clip was played to its end.
   * @param {ClipRequest} request
   * @param {number} rate
   * @param {AbortSignal} signal
   */
  async function playOnline(request, rate, signal) {
    const attempt = new AbortController();
    const giveUp = () => attempt.abort();
    signal.addEventListener('abort', giveUp);

    let timer = setTimeout(() => {
      clips.coolDown();
      giveUp();
    }, timeoutMs);
    function guardEnd() {
      const { perCharacterMs, shortestMs, longestMs } = END_GUARD;
      clearTimeout(timer);
      if (attempt.signal.aborted) return;
      timer = setTimeout(giveUp, clamp((request.text.length * perCharacterMs) / rate, shortestMs, longestMs));
    }

    try {
      const clip = clips.inMemory(request.key) ?? (await clips.load(request, attempt.signal));
      attempt.signal.throwIfAborted();
      await play(clip, rate, attempt.signal, guardEnd);
      return true;
    } catch {
      return false;
    } finally {
      clearTimeout(timer);
      giveUp();
    }
  }

  /**
   * The element and its address are released when the signal aborts.
   * @param {Blob} clip
   * @param {number} rate
   * @param {AbortSignal} signal
   * @param {() => void} onStart
   */
  function play(clip, rate, signal, onStart) {
    const address = host.URL.createObjectURL(clip);
    const audio = Object.assign(new host.Audio(address), { playbackRate: rate, preservesPitch: true });
    return new Promise((resolve, reject) => {
      signal.addEventListener('abort', () => {
        reject(cancellation());
        audio.pause();
        audio.removeAttribute('src');
        audio.load();
        host.URL.revokeObjectURL(address);
      });
      audio.addEventListener('playing', onStart);
      audio.addEventListener('ended', resolve);
      audio.addEventListener('error', reject);
      audio.play().then(onStart, reject);
    });
  }

  return Object.freeze({
    speak,
    cancel,
    clearOwner: clips.clearOwner,

    /**
     * Never fails.
     * @param {readonly Preloadable[]} items
     */
    async preloadPronunciations(items, accent = 'en-US') {
      if (!clips.mayGoOnline()) return;
      const texts = unique(items.slice(0, MOST_PRELOADED_ITEMS).flatMap(textsOf));
      await Promise.all(texts.flatMap((text) => requestFor(text, accent) ?? []).map(preloader.add));
    },

    /** For an account switch. What is on the disk stays, since it is kept for each learner. */
    reset() {
      cancel();
      clips.reset();
      preloader.reset();
    },
  });
}

/** @param {Preloadable} item */
function textsOf(item) {
  return typeof item === 'string'
    ? [item]
    : [item.word || item.lemma || item.display || '', item.exampleEn ?? ''];
}
