// A meaning is free text, usually one line for each part of speech. These read it as labelled lists of senses.
import { withoutRadicalForms } from './radicals.js';

/** @typedef {Record<string, any> | string | null | undefined} Meaningful An item or a row, or the text itself. */
/** @typedef {{ label: string, senses: string[] }} MeaningEntry */

/** Longest first, so that "adv." is not read as "v.". */
const ABBREVIATIONS =
  'vlink|modal|usage|abbr|prep|pron|conj|suff|pref|adj|adv|aux|det|num|ord|art|int|idm|vi|vt|n|v';
const ABBREVIATION = `(?:${ABBREVIATIONS})\\.`;
const LABEL = new RegExp(`^\\s*(?:${ABBREVIATION}\\s*[/+]?\\s*)+`, 'i');
const LINE_BREAK = new RegExp(`[\\r\\n]+|[;；]\\s*(?=${ABBREVIATION})`, 'i');
const FIRST_ABBREVIATION = new RegExp(`(?:^|[;；\\n])\\s*(${ABBREVIATIONS})\\.`, 'i');
const SENSE_BREAK = /[;；，,、/]/;
const EDGES = /^[\s。;；，,、/]+|[\s。;；，,、/]+$/g;
const MEANING_FIELDS = [
  'meaning',
  'meaningZh',
  'meaning_zh',
  'raw_meaning',
  'sourceMeaningRaw',
  'source_meaning_raw',
];

export const RARE_MARKER = /^僻\s*[:：]\s*/;
/** A rare sense that follows others on its line. */
const INNER_RARE_MARKER = /；\s*僻\s*[:：]\s*/g;
const RARE_MARK_ANYWHERE = /(?:^|[\s.；])僻\s*[:：]/m;

/** @type {WeakMap<object, MeaningEntry[]>} */
const entriesByItem = new WeakMap();

/**
 * @param {Meaningful} item
 * @returns {string}
 */
export function meaningText(item) {
  if (!item || typeof item === 'string') return item ?? '';
  return String(MEANING_FIELDS.map((name) => item[name]).find(Boolean) ?? '');
}

/**
 * Separates a line's part-of-speech label, such as "n./v.", from the rest.
 * @param {string} line
 */
export function splitLabel(line) {
  const prefix = line.match(LABEL)?.[0] ?? '';
  const abbreviations = prefix.toLowerCase().match(/[a-z]+\./g) ?? [];
  return { label: abbreviations.join('/'), body: line.slice(prefix.length).trim() };
}

/**
 * Text without what does not change its sense: case, spacing, punctuation and filler.
 * @param {string} text
 */
export function bareText(text) {
  return text.toLowerCase().replace(/表示|指的是|意思是|[\s\p{P}\p{S}]/gu, '');
}

/**
 * Two senses are the same when their keys are.
 * @param {string} sense
 */
export function senseKey(sense) {
  const text = withoutRadicalForms(sense.normalize('NFKC'));
  return bareText(splitLabel(text).body.replace(RARE_MARKER, ''));
}

/**
 * Splits at the separators outside brackets, so that "(指人, 动物) 成熟" stays one sense.
 * @param {string} text
 * @param {RegExp} [separator] matches one character
 */
export function splitSenses(text, separator = SENSE_BREAK) {
  const senses = [''];
  let depth = 0;
  for (const character of text) {
    if ('(（[【'.includes(character)) depth += 1;
    else if (')）]】'.includes(character)) depth = Math.max(0, depth - 1);
    if (depth === 0 && separator.test(character)) senses.push('');
    else senses[senses.length - 1] += character;
  }
  return senses.map((sense) => sense.trim()).filter(Boolean);
}

/**
 * The senses by part of speech, without repeats.
 * @param {Meaningful} item
 * @returns {readonly MeaningEntry[]}
 */
export function meaningEntries(item) {
  if (!item || typeof item === 'string') return parseEntries(item ?? '');
  const entries = entriesByItem.get(item) ?? parseEntries(meaningText(item));
  entriesByItem.set(item, entries);
  return entries;
}

/** @param {string} text */
function parseEntries(text) {
  /** @type {Map<string, Map<string, string>>} */
  const sensesByLabel = new Map();
  for (const line of text.normalize('NFKC').split(LINE_BREAK)) {
    const { label, body } = splitLabel(line.replace(EDGES, ''));
    const senses = sensesByLabel.get(label) ?? new Map();
    for (const part of splitSenses(body)) {
      const sense = splitLabel(part).body.replace(EDGES, '');
      const key = senseKey(sense);
      if (key && !senses.has(key)) senses.set(key, sense);
    }
    if (senses.size) sensesByLabel.set(label, senses);
  }
  return [...sensesByLabel].map(([label, senses]) => ({ label, senses: [...senses.values()] }));
}

/** @param {MeaningEntry} entry */
export function entryLine({ label, senses }) {
  return `${label} ${senses.join('；')}`.trim();
}

/**
 * One line for each part of speech.
 * @param {Meaningful} item
 */
export function meaningLines(item) {
  return meaningEntries(item).map(entryLine);
}

/**
 * The lines a learner is shown. A rare sense must keep its own line: merged into the ordinary senses of its
 * part of speech, its mark would seem to cover them all.
 * @param {Meaningful} item
 */
export function shownMeaningLines(item) {
  const written = meaningText(item)
    .split('\n')
    .map((line) => line.trim())
    .filter(Boolean);
  const hasRareSense = written.some((line) => RARE_MARKER.test(splitLabel(line).body));
  return hasRareSense ? written : meaningLines(item);
}

/**
 * The meaning as plain text, for where no badge can mark a rare sense: paper, speech, a prompt. Without rare
 * senses it is the text as written; with them, their marks go and each part of speech has one line.
 * @param {Meaningful} item
 */
export function plainMeaning(item) {
  const text = meaningText(item);
  if (!RARE_MARK_ANYWHERE.test(text)) return text;
  const unmarked = text
    .split('\n')
    .map((line) => {
      const { label, body } = splitLabel(line);
      return `${label} ${body.replace(RARE_MARKER, '').replace(INNER_RARE_MARKER, '；')}`.trim();
    })
    .join('\n');
  return meaningLines(unmarked).join('\n');
}

/**
 * Every sense, without the labels.
 * @param {Meaningful} item
 */
export function coreMeaning(item) {
  return meaningEntries(item)
    .flatMap(({ senses }) => senses)
    .join('；');
}

/**
 * A meaning short enough for a button.
 * @param {Meaningful} item
 * @param {number} [maxLines]
 * @param {number} [maxSenses]
 * @param {{ labelled?: boolean }} [options] without the parts of speech
 */
export function representativeMeaning(item, maxLines = 2, maxSenses = 4, { labelled = true } = {}) {
  const entries = meaningEntries(item);
  if (!entries.length) return meaningText(item).trim();

  const shown = entries.slice(0, Math.max(1, maxLines));
  const perLine = Math.max(1, Math.floor(maxSenses / shown.length));
  const text = shown
    .map(({ label, senses }) =>
      entryLine({ label: labelled ? label : '', senses: spread(senses, perLine).map(unmarked) }),
    )
    .join('\n');
  const shortened = shown.length < entries.length || shown.some(({ senses }) => senses.length > perLine);
  return shortened ? `${text.replace(/(\.\.\.|…)$/, '')}...` : text;
}

/** @param {string} sense Among ordinary senses, the marker would seem to cover them all. */
function unmarked(sense) {
  return sense.replace(RARE_MARKER, '');
}

/**
 * At most `count` values, from the first to the last at even steps.
 * @param {string[]} values
 * @param {number} count
 */
function spread(values, count) {
  if (values.length <= count || count === 1) return values.slice(0, count);
  return Array.from(
    { length: count },
    (_, index) => values[Math.round((index * (values.length - 1)) / (count - 1))],
  );
}

/**
 * Whether a meaning names a part of speech for any of its senses.
 * @param {Meaningful} item
 */
export function isLabelled(item) {
  return meaningEntries(item).some(({ label }) => label);
}

/**
 * The first part of speech that a meaning names, such as "n", or nothing.
 * @param {Meaningful} item
 */
export function partOfSpeech(item) {
  return wordClass(meaningText(item).match(FIRST_ABBREVIATION)?.[1] ?? '');
}

/**
 * Every kind of verb is a "v".
 * @param {string} abbreviation
 */
export function wordClass(abbreviation) {
  return abbreviation.toLowerCase().replace(/^v(i|t|link)$/, 'v');
}

/** @param {string} label */
export function wordClassesOf(label) {
  return [...new Set((label.match(/[a-z]+/gi) ?? []).map(wordClass))];
}

/** @type {Record<string, string>} */
const ABBREVIATION_BY_NAME = {
  noun: 'n',
  verb: 'v',
  adjective: 'adj',
  adjective_satellite: 'adj',
  adverb: 'adv',
  preposition: 'prep',
  conjunction: 'conj',
  pronoun: 'pron',
  determiner: 'det',
  numeral: 'num',
  ordinal: 'ord',
  interjection: 'int',
  linking_verb: 'vlink',
  modal_verb: 'modal',
  auxiliary_verb: 'aux',
  prefix: 'pref',
  suffix: 'suff',
  abbreviation: 'abbr',
  usage: 'usage',
  idiom_usage: 'idm',
};

/**
 * The label for a part of speech as the reference data names it: "noun+verb" gives "n./v.".
 * @param {string | null | undefined} names
 */
export function labelOfPartOfSpeech(names) {
  const abbreviations = (names ?? '').split('+').flatMap((name) => ABBREVIATION_BY_NAME[name.trim()] ?? []);
  return abbreviations.map((abbreviation) => `${abbreviation}.`).join('/') || splitLabel(names ?? '').label;
}
