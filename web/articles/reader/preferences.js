import { clamp } from '../../lib/values.js';

export const SPEECH_RATE = Object.freeze({ min: 0.6, max: 1.3, step: 0.1 });
export const FONT_SCALE = Object.freeze({ min: 0.85, max: 1.35, step: 0.05 });

/** @param {unknown} rate */
export function normalizeSpeechRate(rate) {
  return nearestStep(rate, SPEECH_RATE);
}

/** @param {unknown} scale */
export function normalizeFontScale(scale) {
  return nearestStep(scale, FONT_SCALE);
}

/**
 * @param {unknown} value
 * @param {{ min: number, max: number, step: number }} range
 */
function nearestStep(value, { min, max, step }) {
  const stepped = Math.round((Number(value) || 1) / step) * step;
  return Number(clamp(stepped, min, max).toFixed(2));
}
