import { groupBy } from '../collections.js';
import { ContentError } from '../content-error.js';
import { readTsv } from '../readers.js';
import { normalize } from './text.js';

/** @typedef {import('./model.js').Inflection} Inflection */
/** @typedef {import('./model.js').OpenClass} OpenClass */

/** @type {{ type: string, code: string, pos: OpenClass, ending: string }[]} `code` is the source's name for it */
const FORM_TYPES = [
  { type: 'third_person_singular', code: '3', pos: 'verb', ending: 's' },
  { type: 'present_participle', code: 'i', pos: 'verb', ending: 'ing' },
  { type: 'past_tense', code: 'p', pos: 'verb', ending: 'ed' },
  { type: 'past_participle', code: 'd', pos: 'verb', ending: 'ed' },
  { type: 'plural', code: 's', pos: 'noun', ending: 's' },
  { type: 'comparative', code: 'r', pos: 'adjective', ending: 'er' },
  { type: 'superlative', code: 't', pos: 'adjective', ending: 'est' },
];
const SPECIAL_FORM = 'special';
const NO_FORM = '-';

export const CONFIDENCE = { handWritten: 1, taught: 0.9, recognised: 0.6 };

/**
 * @param {string} lemma
 * @param {string} ending
 */
function regularForm(lemma, ending) {
  if (ending === 'ing') return `${lemma.replace(/ie$/, 'y').replace(/(?<=.[^eoy])e$/, '')}ing`;
  if (/[^aeiou]y$/.test(lemma)) return `${lemma.slice(0, -1)}i${ending === 's' ? 'es' : ending}`;
  if (ending === 's') return /(?:[sxz]|[cs]h)$/.test(lemma) ? `${lemma}es` : `${lemma}s`;
  return lemma.replace(/e$/, '') + ending;
}

/**
 * @param {string} lemma
 * @param {string} text
 * @param {string} ending
 */
function isRegular(lemma, text, ending) {
  return [regularForm(lemma, ending), lemma + ending, lemma + lemma.slice(-1) + ending].includes(text);
}

/**
 * Hand-written forms by word; each row replaces the source's forms of its type.
 * @param {string} file
 * @param {Set<string>} keys
 */
export function readHandWrittenForms(file, keys) {
  const rows = readTsv(file, ['word', 'type', 'forms']);
  for (const { word, type, line } of rows) {
    if (!keys.has(normalize(word))) throw new ContentError(file, line, `"${word}" is not in the lexicon`);
    if (type !== SPECIAL_FORM && !FORM_TYPES.some((known) => known.type === type)) {
      throw new ContentError(file, line, `unknown form type "${type}"`);
    }
  }
  return groupBy(rows, (row) => normalize(row.word));
}

/**
 * The source inflects every word as every part of speech it ever had ("eagled"), so only the forms of the parts
 * of speech in the book meaning are taught. The rest, and forms made by rule, still serve to recognise the word.
 * @param {object} word
 * @param {string} word.key
 * @param {Record<string, string>} word.exchange
 * @param {string[]} word.partsOfSpeech those of its book meaning
 * @param {{ type: string, forms: string }[]} handWritten
 * @returns {Inflection[]}
 */
export function inflect({ key, exchange, partsOfSpeech }, handWritten) {
  const inflections = FORM_TYPES.flatMap(({ type, code, pos, ending }) => {
    /** @type {(text: string, confidence: number) => Inflection} */
    const form = (text, confidence) => ({
      pos,
      type,
      text,
      irregular: !isRegular(key, text, ending),
      confidence,
    });
    const written = handWritten.find((row) => row.type === type)?.forms;
    if (written === NO_FORM) return [];
    if (written) return written.split('|').map((text) => form(text, CONFIDENCE.handWritten));
    const isTaught = partsOfSpeech.includes(pos);
    const listed = normalize(exchange[code] ?? '');
    if (/^[a-z' -]+$/.test(listed))
      return [form(listed, isTaught ? CONFIDENCE.taught : CONFIDENCE.recognised)];
    const followsRule = isTaught && pos !== 'adjective' && /^[a-z-]{2,}[^s]$/.test(key);
    return followsRule ? [form(regularForm(key, ending), CONFIDENCE.recognised)] : [];
  });
  const special = handWritten.find((row) => row.type === SPECIAL_FORM)?.forms.split('|') ?? [];
  for (const text of special) {
    inflections.push({
      pos: 'verb',
      type: SPECIAL_FORM,
      text,
      irregular: true,
      confidence: CONFIDENCE.handWritten,
    });
  }
  return inflections;
}
