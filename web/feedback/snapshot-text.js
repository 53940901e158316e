// A stored snapshot is whatever a learner's device sent, so nothing here trusts its shape.
import { isRecord } from '../lib/values.js';

/** @typedef {Record<string, any>} Row */

/** @param {unknown} value */
export const textOf = (value) =>
  typeof value === 'string' || typeof value === 'number' ? String(value) : '';

/** @type {(value: unknown) => unknown[]} */
const listOf = (value) => (Array.isArray(value) ? value : []);

/** @type {(value: unknown) => Row} */
const recordOf = (value) => (isRecord(value) ? value : {});

/**
 * One line for each element: a text as it is, or a record's named fields.
 * @param {unknown} values
 * @param {...string} names
 */
function linesOf(values, ...names) {
  /** @param {unknown} value */
  const parts = (value) => (isRecord(value) ? names.map((name) => value[name]) : [value]);
  return listOf(values)
    .map((value) => parts(value).map(textOf).join(' ').trim())
    .filter(Boolean);
}

/** @param {unknown} stored */
export function readSnapshot(stored) {
  const snapshot = recordOf(stored);
  return {
    meanings: linesOf(snapshot.meanings),
    question: questionOf(recordOf(snapshot.learning_options)),
    partOfSpeech: textOf(snapshot.part_of_speech),
    pronunciations: pronunciationsOf(recordOf(snapshot.pronunciation)),
    example: textOf(snapshot.example),
    collocations: linesOf(snapshot.collocations, 'display', 'meaning_zh'),
    inflections: linesOf(snapshot.inflections, 'form_text'),
    derivations: linesOf(snapshot.derivations, 'target_word', 'meaning_zh'),
  };
}

/**
 * Null when no options were recorded.
 * @param {Row} question
 */
function questionOf({ direction, prompt, options }) {
  const lines = listOf(options)
    .map(recordOf)
    .map((option, index) => {
      const word = textOf(option.display_text) || '未知词';
      const label = textOf(option.displayed_label) || textOf(option.meaning_zh) || '无显示内容';
      const text = `${textOf(option.order) || index + 1}. ${word} — ${oneLine(label)}`;
      return { text, correct: option.correct === true };
    });
  return lines.length
    ? { direction: textOf(direction), prompt: oneLine(textOf(prompt)), options: lines }
    : null;
}

/** @param {Row} pronunciation */
function pronunciationsOf({ ipa_us, ipa_uk, variants }) {
  /** @type {(label: string, accent: string, own: unknown) => string} */
  const line = (label, accent, own) => {
    const variant = listOf(variants).find((other) => recordOf(other).accent === accent);
    const ipa = textOf(own) || textOf(recordOf(variant).ipa);
    return ipa && `${label} /${ipa}/`;
  };
  return [line('美', 'US', ipa_us), line('英', 'UK', ipa_uk)].filter(Boolean);
}

/** @param {string} text */
function oneLine(text) {
  return text.replace(/\s*\n\s*/g, ' ');
}
