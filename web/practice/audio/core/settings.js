// The training settings, and what they make of an item.
import { spokenMeaningParts, spokenWord } from '../../../lib/spoken-text.js';
import { isRecord, oneOf } from '../../../lib/values.js';

/** @typedef {{ text: string, lang: string, rate?: number }} Segment */

export const RATES = [0.8, 1, 1.2, 1.5];
export const USUAL_REPEATS = [1, 2, 3];
const DEFAULT_REPEATS = 2;
const INTERVALS = [2, 4, 6, 8];
/** The fastest rate of earlier releases. */
const FORMER_FASTEST_RATE = 1.4;
const FASTEST_CHINESE_RATE = 0.9;

/**
 * @param {unknown} input
 * @param {AudioKind} [kind]
 * @returns {AudioSettings}
 */
export function normalizeSettings(input, kind = 'listening') {
  const { mode, repeats, rate, accent, dictationMode, interval, autoNext } = isRecord(input) ? input : {};
  const anyCount = kind === 'listening' && Number.isSafeInteger(repeats) && repeats >= 0;
  return {
    mode: oneOf(mode, ['basic', 'advanced', 'rapid'], 'basic'),
    repeats: anyCount ? repeats : oneOf(repeats, USUAL_REPEATS, DEFAULT_REPEATS),
    rate: rate === FORMER_FASTEST_RATE ? Math.max(...RATES) : oneOf(rate, RATES, 1),
    accent: oneOf(accent, ['en-US', 'en-GB'], 'en-US'),
    dictationMode: oneOf(dictationMode, ['pronunciation', 'meaning'], 'pronunciation'),
    interval: oneOf(interval, INTERVALS, INTERVALS[0]),
    autoNext: autoNext !== false,
  };
}

/**
 * What is spoken for an item, in order.
 * @param {Pick<StudyItem, 'word' | 'meaning' | 'exampleEn'>} item
 * @param {AudioSettings} settings
 * @param {AudioKind} [kind]
 * @returns {Segment[]}
 */
export function segmentsFor(item, { mode, accent, rate, dictationMode }, kind = 'listening') {
  const word = { text: spokenWord(item.word), lang: accent };
  const meanings = spokenMeaningParts(item.meaning).map((text) => {
    return { text, lang: 'zh-CN', rate: Math.min(FASTEST_CHINESE_RATE, rate) };
  });
  if (kind === 'dictation') {
    if (dictationMode !== 'meaning') return [word];
    if (!meanings.length) throw new Error('这个词暂无释义，请切换到听发音或下一词');
    return meanings;
  }
  if (mode === 'basic') return [word, ...meanings];
  const example = mode === 'advanced' && item.exampleEn?.trim();
  return example ? [word, { text: example, lang: accent }] : [word];
}
