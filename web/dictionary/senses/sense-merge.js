// Puts a word's rare senses ahead of its ordinary meanings, saying nothing twice.
import {
  labelOfPartOfSpeech,
  RARE_MARKER,
  splitLabel,
  splitSenses,
  wordClassesOf,
} from '../../lib/meanings.js';

/** Unlike elsewhere, a slash separates no senses here. */
const SEPARATOR = /[；;，,、]/;

/**
 * @param {readonly RareSense[]} rareSenses
 * @param {readonly string[]} sources meaning texts, one part of speech a line
 */
export function mergeSenses(rareSenses, sources) {
  const coverage = createCoverage();
  for (const sense of rareSenses) {
    const types = wordClassesOf(labelOfPartOfSpeech(sense.part_of_speech));
    for (const text of [...splitSenses(sense.meaning, SEPARATOR), ...(sense.replaces ?? [])])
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
  const { body } = splitLabel(line);
  // The label stays as it was written.
  const label = line.slice(0, line.length - body.length).trim();
  if (!body || (label && RARE_MARKER.test(body))) return [];
  const senses = splitSenses(body, SEPARATOR).map((sense) => sense.replace(RARE_MARKER, ''));
  return [{ label, types: wordClassesOf(label), senses }];
}

/** @param {string} text */
function senseKey(text) {
  return text
    .normalize('NFKC')
    .toLowerCase()
    .replace(/[\s\p{P}\p{S}]/gu, '');
}
