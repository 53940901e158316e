import { MINUTE_MS } from '../../../lib/dates.js';
import { errorMessage, isAbortError, warn } from '../../../lib/errors.js';
import { itemKey } from './item-keys.js';
import { normalizeSettings, segmentsFor } from './settings.js';

/**
 * @typedef {object} PlayerOptions
 * @property {AudioKind} [kind]
 * @property {readonly StudyItem[]} items
 * @property {unknown} [settings]
 * @property {{ currentKey?: string } | null} [progress]
 * @property {import('../../../dictionary/speech/speech-adapter.js').SpeechAdapter} adapter
 * @property {(item: StudyItem, settings: AudioSettings) => Promise<StudyItem>} resolveItem
 * @property {() => void} onChange
 * @property {(message: string) => void} onError
 */

export const SLEEP_MINUTES = [15, 30, 45, 60];
const REPETITION_GAP_MS = 650;
const ITEMS_PRELOADED = 6;

/**
 * Reads a list aloud, round and round.
 * @param {PlayerOptions} options
 */
export function createPlayer({ kind = 'listening', adapter, resolveItem, onChange, onError, ...options }) {
  const items = [...options.items];
  const savedIndex = items.findIndex((item) => itemKey(item) === options.progress?.currentKey);
  const position = { index: Math.max(0, savedIndex), completed: 0, segmentIndex: 0 };
  let settings = normalizeSettings(options.settings, kind);
  /** @type {AbortController | null} The run that is playing. An aborted one stops at its next step. */
  let run = null;
  let error = '';
  /** What is left of the gap after a repetition. */
  let owedMs = 0;
  let sleepAt = 0;
  /** @type {ReturnType<typeof setTimeout> | undefined} */
  let sleepTimer;
  let preloadedFor = '';
  let disposed = false;

  function notify() {
    const combination = [position.index, settings.accent, settings.mode, settings.dictationMode].join();
    if (combination !== preloadedFor) {
      preloadedFor = combination;
      const coming = items.slice(position.index, position.index + ITEMS_PRELOADED);
      const wrapped = items.slice(0, Math.min(position.index, ITEMS_PRELOADED - coming.length));
      preload([...coming, ...wrapped].flatMap((item) => segmentsFor(item, settings)));
    }
    onChange();
  }

  /** @param {import('./settings.js').Segment[]} segments */
  function preload(segments) {
    const texts = segments.filter(({ lang }) => lang === settings.accent).map(({ text }) => text);
    adapter.preloadPronunciations(texts, settings.accent).catch(warn('Preloading failed'));
  }

  /** @param {AbortSignal} signal */
  async function loop(signal) {
    while (!signal.aborted) {
      // Timers stand still while the computer sleeps.
      if (sleepAt && Date.now() >= sleepAt) return fallAsleep();
      if (owedMs > 0) await waitOutGap(signal);
      if (signal.aborted) return;
      if (settings.repeats && position.completed >= settings.repeats) {
        moveTo(position.index + 1);
        notify();
      }
      await readItem(signal);
    }
  }

  /**
   * @param {AbortSignal} signal
   * @returns {Promise<void>}
   */
  function waitOutGap(signal) {
    const endsAt = Date.now() + owedMs;
    return new Promise((resolve) => {
      const end = () => {
        clearTimeout(timer);
        signal.removeEventListener('abort', end);
        owedMs = signal.aborted ? endsAt - Date.now() : 0;
        resolve();
      };
      const timer = setTimeout(end, owedMs);
      signal.addEventListener('abort', end);
    });
  }

  /** @param {AbortSignal} signal */
  async function readItem(signal) {
    const item = await resolveItem(items[position.index], settings);
    if (signal.aborted) return;
    items[position.index] = item;
    const segments = segmentsFor(item, settings, kind);
    preload(segments);
    notify();
    while (position.segmentIndex < segments.length) {
      const { text, lang, rate = settings.rate } = segments[position.segmentIndex];
      await adapter.speak(text, { lang, rate, signal });
      if (signal.aborted) return;
      position.segmentIndex += 1;
    }
    position.completed += 1;
    position.segmentIndex = 0;
    owedMs = REPETITION_GAP_MS;
    notify();
  }

  function play() {
    if (run || disposed || !items.length) return;
    const { signal } = (run = new AbortController());
    error = '';
    notify();
    loop(signal).catch((failure) => {
      if (signal.aborted) return;
      pause(isAbortError(failure) ? '播放已中断，点击继续' : errorMessage(failure, '播放失败，请重试'));
      onError(error);
    });
  }

  function stop() {
    run?.abort();
    run = null;
  }

  /** @param {string} [reason] */
  function pause(reason = '') {
    if (disposed) return;
    stop();
    error = reason;
    notify();
  }

  /** @param {number} index */
  function moveTo(index) {
    Object.assign(position, {
      index: (index + items.length) % items.length || 0,
      completed: 0,
      segmentIndex: 0,
    });
    owedMs = 0;
  }

  /** @param {number} index */
  function select(index) {
    const wasPlaying = Boolean(run);
    stop();
    moveTo(index);
    if (wasPlaying) play();
    else pause();
  }

  function fallAsleep() {
    clearTimeout(sleepTimer);
    sleepAt = 0;
    pause('定时已结束');
  }

  return {
    snapshot() {
      const item = items.at(position.index) ?? null;
      const status = { playing: Boolean(run), finished: false, error, settings, sleepAt };
      return { kind, items, item, total: items.length, ...position, ...status };
    },
    play,
    pause,
    select,
    previous: () => select(position.index - 1),
    next: () => select(position.index + 1),
    /** @param {Partial<AudioSettings>} changes */
    setSettings(changes) {
      settings = normalizeSettings({ ...settings, ...changes }, kind);
      select(position.index);
    },
    /** @param {number} minutes anything but the usual ones switches the timer off */
    setSleepMinutes(minutes) {
      clearTimeout(sleepTimer);
      sleepAt = SLEEP_MINUTES.includes(minutes) ? Date.now() + minutes * MINUTE_MS : 0;
      if (sleepAt) sleepTimer = setTimeout(fallAsleep, minutes * MINUTE_MS);
      notify();
    },
    dispose() {
      disposed = true;
      clearTimeout(sleepTimer);
      stop();
    },
  };
}
