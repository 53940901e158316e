import { execFileSync } from 'node:child_process';
import { dictionary as cmuDictionary } from 'cmu-pronouncing-dictionary';
import { groupBy } from '../collections.js';
import { ContentError } from '../content-error.js';
import { readTsv } from '../readers.js';
import { ipaFromArpabet, ipaFromSource, ipaFromSynthesiser, isIpa } from './ipa.js';
import { partOfSpeechOf } from './senses.js';
import { editDistance, normalize } from './text.js';

/** @typedef {import('./model.js').Pronunciation} Pronunciation */
/** @typedef {{ key: string, lemma: string, phonetic: string }} Spoken */

const VOICES = { US: 'en-us', UK: 'en-gb-x-rp' };
const SYNTHESISER_OUTPUT_LIMIT = 16 * 1024 * 1024;

/**
 * @param {string} file
 * @param {Set<string>} keys
 * @returns {Map<string, Pronunciation[]>}
 */
function readHandWritten(file, keys) {
  const rows = readTsv(file, ['word', 'uk', 'us', 'label'], { optional: ['label'] });
  for (const { word, uk, us, label, line } of rows) {
    if (!keys.has(normalize(word))) throw new ContentError(file, line, `"${word}" is not in the lexicon`);
    if (!isIpa(uk) || !isIpa(us)) throw new ContentError(file, line, 'a transcription is not IPA');
    if (label && !partOfSpeechOf(label)) throw new ContentError(file, line, `unknown label "${label}"`);
  }
  /** @type {(row: (typeof rows)[number]) => Pronunciation[]} */
  const bothAccents = ({ uk, us, label }) => [
    { accent: 'UK', ipa: uk, partOfSpeech: partOfSpeechOf(label) || null, source: 'lumaquill' },
    { accent: 'US', ipa: us, partOfSpeech: partOfSpeechOf(label) || null, source: 'lumaquill' },
  ];
  const byWord = groupBy(rows, (row) => normalize(row.word));
  return new Map([...byWord].map(([key, wordRows]) => [key, wordRows.flatMap(bothAccents)]));
}

/**
 * What two accents of one reading have in common: the consonants, and where the stress falls among the vowels.
 * @param {string} ipa
 */
function outline(ipa) {
  return ipa.replace(/[ˌːr]/g, '').replace(/[eaɔ]ɪ|[aəo]ʊ|[ɑɒɔ]|[əɪʌ]/g, (vowel) => {
    if (vowel.length > 1) return vowel === 'əʊ' ? 'oʊ' : vowel;
    return 'ɑɒɔ'.includes(vowel) ? 'ɑ' : 'ə';
  });
}

/**
 * Of the American readings, the one nearest the British, so that both show the same word.
 * @param {string} key
 * @param {string} british
 */
function americanIpa(key, british) {
  const readings = [key, `${key}(1)`, `${key}(2)`]
    .filter((name) => Object.hasOwn(cmuDictionary, name))
    .map((name) => ipaFromArpabet(cmuDictionary[name]));
  const distanceOf = (/** @type {string} */ ipa) =>
    british ? editDistance(outline(ipa), outline(british)) : 0;
  return readings.sort((a, b) => distanceOf(a) - distanceOf(b))[0] ?? '';
}

/**
 * @param {Spoken} word
 * @returns {Pronunciation[]}
 */
function fromDictionaries({ key, phonetic }) {
  const british = ipaFromSource(phonetic);
  /** @type {Pronunciation[]} */
  const found = [
    { accent: 'UK', ipa: british, partOfSpeech: null, source: 'ecdict' },
    { accent: 'US', ipa: americanIpa(key, british), partOfSpeech: null, source: 'cmudict' },
  ];
  return found.filter((pronunciation) => pronunciation.ipa !== '');
}

/**
 * @param {string[]} lemmas
 * @param {'UK' | 'US'} accent
 */
function synthesise(lemmas, accent) {
  if (lemmas.length === 0) return [];
  // Without arguments the synthesiser reads its input a line at a time and answers each with one line.
  const input = lemmas.map((lemma) => `${lemma.replace(/[.-]/g, ' ').trim()}\n`).join('');
  const output = execFileSync('espeak-ng', ['-q', '--ipa', '--sep=_', '-v', VOICES[accent]], {
    input,
    encoding: 'utf8',
    maxBuffer: SYNTHESISER_OUTPUT_LIMIT,
  });
  const lines = output.split('\n').filter((line) => line.trim() !== '');
  if (lines.length !== lemmas.length) {
    throw new Error(`espeak-ng answered ${lemmas.length} words with ${lines.length} lines`);
  }
  return lines.map((line) => ipaFromSynthesiser(line, accent));
}

/**
 * Both accents of every word: hand-written, else from the dictionaries, else from the synthesiser's rules.
 * @param {Spoken[]} words
 * @param {string} handWrittenFile
 * @returns {Pronunciation[][]} in the order of `words`
 */
export function pronounce(words, handWrittenFile) {
  const handWritten = readHandWritten(handWrittenFile, new Set(words.map((word) => word.key)));
  const results = words.map((word) => handWritten.get(word.key) ?? fromDictionaries(word));
  for (const accent of /** @type {const} */ (['UK', 'US'])) {
    const gaps = [...words.keys()].filter((at) => !results[at].some((known) => known.accent === accent));
    const lemmas = gaps.map((at) => words[at].lemma);
    synthesise(lemmas, accent).forEach((ipa, gap) => {
      results[gaps[gap]].push({ accent, ipa, partOfSpeech: null, source: 'espeak-ng' });
    });
  }
  return results;
}
