// Every read-aloud of the page goes through here: to the pronunciation player, or to the system's voice.
import { errorWith } from '../../lib/errors.js';
import { clamp } from '../../lib/values.js';

/** @import { Preloadable, PronunciationPlayer } from './pronunciation-audio.js' */

/**
 * @typedef {object} SpeechOptions
 * @property {string} [lang]
 * @property {number} [rate]
 * @property {AbortSignal} [signal]
 * @property {(word: { charIndex: number, charEnd: number }) => void} [onBoundary] keeps the text on the device
 *
 * @typedef {ReturnType<typeof createSpeechAdapter>} SpeechAdapter
 */

const ACCENT_NAMES = new Map([
  ['en-US', '美音'],
  ['en-GB', '英音'],
]);
const WATCHDOG = { perCharacterMs: 450, shortestMs: 30_000, longestMs: 240_000 };

/** @type {WeakMap<SpeechSynthesis, () => void>} How to interrupt the one utterance that is live in a window. */
const interrupters = new WeakMap();

const interruption = () => errorWith('播放已暂停', { name: 'AbortError' });

/** @param {Window & typeof globalThis & { LumaquillPronunciation?: PronunciationPlayer }} host */
export function createSpeechAdapter(host) {
  return {
    /**
     * Resolves when the text has been spoken. Rejects with an `AbortError` when it was stopped or replaced.
     * @param {string} text
     * @param {SpeechOptions} [options]
     */
    async speak(text, { lang = 'en-US', rate = 1, signal, onBoundary } = {}) {
      if (signal?.aborted) throw interruption();
      interrupters.get(host.speechSynthesis)?.();
      const player = host.LumaquillPronunciation;
      if (player && ACCENT_NAMES.has(lang) && !onBoundary) {
        /** @param {{ signal: AbortSignal }} playback */
        const fallback = (playback) => systemSpeak(host, text, { lang, rate, signal: playback.signal });
        return player.speak(text, { lang, rate, signal, fallback }).catch((error) => {
          throw signal?.aborted ? interruption() : error;
        });
      }
      player?.cancel();
      return systemSpeak(host, text, { lang, rate, signal, onBoundary });
    },

    /**
     * @param {readonly Preloadable[]} texts
     * @param {string} [accent]
     */
    async preloadPronunciations(texts, accent) {
      await host.LumaquillPronunciation?.preloadPronunciations(texts, accent);
    },
  };
}

/**
 * @param {Window & typeof globalThis} host
 * @param {string} text
 * @param {SpeechOptions & { lang: string, rate: number }} options
 * @returns {Promise<void>}
 */
function systemSpeak(host, text, { lang, rate, signal, onBoundary }) {
  return new Promise((resolve, reject) => {
    const synthesiser = host.speechSynthesis;
    if (!synthesiser) throw new Error('当前设备不支持朗读，请在 Android 客户端使用');
    interrupters.get(synthesiser)?.();
    synthesiser.cancel();

    const utterance = new host.SpeechSynthesisUtterance(text);
    selectSpeechVoice(synthesiser, utterance, lang);
    utterance.rate = rate;

    /** @param {Error} [error] */
    function settle(error) {
      clearTimeout(watchdog);
      signal?.removeEventListener('abort', interrupt);
      interrupters.delete(synthesiser);
      utterance.onend = utterance.onerror = utterance.onboundary = null;
      if (!error) return resolve();
      synthesiser.cancel();
      return reject(error);
    }
    const interrupt = () => settle(interruption());
    const patience = clamp(
      (text.length * WATCHDOG.perCharacterMs) / rate,
      WATCHDOG.shortestMs,
      WATCHDOG.longestMs,
    );
    const watchdog = setTimeout(() => settle(new Error('系统语音无响应，请检查语音数据或重试')), patience);

    signal?.addEventListener('abort', interrupt);
    interrupters.set(synthesiser, interrupt);
    utterance.onend = () => settle();
    utterance.onerror = ({ error }) => settle(new Error(`语音播放失败：${error || '请检查系统语音'}`));
    utterance.onboundary = (event) => {
      const charIndex = clamp(event.charIndex, 0, text.length);
      onBoundary?.({ charIndex, charEnd: Math.min(text.length, charIndex + (event.charLength || 0)) });
    };
    synthesiser.speak(utterance);
  });
}

/**
 * An English text is never read in the other accent. The list of voices fills lazily, so an empty one is no failure.
 * @param {Pick<SpeechSynthesis, 'getVoices'>} synthesiser
 * @param {SpeechSynthesisUtterance} utterance
 * @param {string} lang
 */
export function selectSpeechVoice(synthesiser, utterance, lang) {
  utterance.lang = lang;
  const voices = synthesiser.getVoices();
  if (!ACCENT_NAMES.has(lang) || !voices.length) return;
  const matching = voices.filter((voice) => languageAndRegion(voice.lang) === lang.toLowerCase());
  if (!matching.length) throw new Error(`未找到${ACCENT_NAMES.get(lang)}，请在系统中安装对应的英语语音包`);
  utterance.voice = matching.find((voice) => voice.localService) ?? matching[0];
}

/** @param {string} tag */
function languageAndRegion(tag) {
  const plain = tag
    .replaceAll('_', '-')
    .toLowerCase()
    .replace(/^en-latn-/, 'en-');
  return plain.split('-').slice(0, 2).join('-');
}
