// Puts a word's rare senses ahead of its ordinary meanings, saying nothing twice.
import { unique } from '../../lib/values.js';

const ABBREVIATIONS =
  'vlink|modal|usage|abbr|prep|pron|conj|suff|pref|adj|adv|aux|det|num|ord|art|int|idm|vi|vt|n|v';
const LABEL = new RegExp(`^(?:(?:${ABBREVIATIONS})\\.\\s*[/+]?\\s*)+`, 'i');
const RARE_MARKER = /^僻\s*[:：]\s*/;
const [SEPARATORS, OPENING, CLOSING] = ['；;，,、', '（([【', '）)]】'];

/** @type {Record<string, string>} */
const TYPE_NAMES = {
  n: 'noun',
  v: 'verb',
  vi: 'verb',
  vt: 'verb',
  vlink: 'verb',
  adj: 'adjective',
  adv: 'adverb',
  prep: 'preposition',
  pron: 'pronoun',
  conj: 'conjunction',
  det: 'determiner',
  num: 'numeral',
  int: 'interjection',
  abbr: 'abbreviation',
};

/**
 * @param {readonly RareSense[]} rareSenses
 * @param {readonly string[]} sources meaning texts, one part of speech a line
 */
export function mergeSenses(rareSenses, sources) {
  const coverage = createCoverage();
  for (const sense of rareSenses) {
    const types = sense.part_of_speech.split('+').map((type) => (type === 'linking_verb' ? 'verb' : type));
    for (const text of [...splitSenses(sense.meaning), ...(sense.replaces ?? [])])
      coverage.claim(text, types);
  }

  // Labelled lines claim their senses first, so that a summary line only adds what none of them has.
  const lines = sources.flatMap((source) => source.split('\n')).flatMap(parseLine);
  const labelledFirst = [...lines.filter((line) => line.label), ...lines.filter((line) => !line.label)];
  for (const line of labelledFirst)
    line.senses = line.senses.filter((text) => coverage.claim(text, line.types));

  return [
    ...rareSenses.map((sense) => `${sense.pos_label} 僻：${sense.meaning}`),
    ...lines
      .filter((line) => line.senses.length)
      .map((line) => `${line.label} ${line.senses.join('；')}`.trim()),
  ].join('\n');
}

function createCoverage() {
  /** @type {Map<string, Set<string>>} The parts of speech for which each sense has been said. */
  const covered = new Map();
  return {
    /**
     * True when the sense is new for one of these types, or, without types, new altogether.
     * @param {string} text
     * @param {readonly string[]} types
     */
    claim(text, types) {
      const key = senseKey(text);
      const known = covered.get(key);
      if (!key || (known && types.every((type) => known.has(type)))) return false;
      covered.set(key, new Set([...(known ?? []), ...types]));
      return true;
    },
  };
}

/**
 * Nothing for an empty line, and for one that the rare senses take the place of.
 * @param {string} text
 */
function parseLine(text) {
  const line = text.trim();
  const label = LABEL.exec(line)?.[0].trim() ?? '';
  const body = line.slice(label.length).trim();
  if (!body || (label && RARE_MARKER.test(body))) return [];
  const types = unique((label.toLowerCase().match(/[a-z]+/g) ?? []).map((name) => TYPE_NAMES[name] ?? name));
  return [{ label, types, senses: splitSenses(body).map((sense) => sense.replace(RARE_MARKER, '')) }];
}

/** @param {string} text */
function senseKey(text) {
  return text
    .normalize('NFKC')
    .toLowerCase()
    .replace(/[\s\p{P}\p{S}]/gu, '');
}

/**
 * A separator inside brackets belongs to its sense.
 * @param {string} meaning
 */
function splitSenses(meaning) {
  const parts = [''];
  let depth = 0;
  for (const character of meaning) {
    if (OPENING.includes(character)) depth += 1;
    if (CLOSING.includes(character)) depth = Math.max(0, depth - 1);
    if (depth === 0 && SEPARATORS.includes(character)) parts.push('');
    else parts[parts.length - 1] += character;
  }
  return parts.map((part) => part.trim()).filter(Boolean);
}
