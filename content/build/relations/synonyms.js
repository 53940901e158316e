import { uniqueBy } from '../collections.js';
import { GLOSS_SEPARATOR, parseMeaning, partOfSpeechOf } from '../lexicon/senses.js';
import { errorAt, readOutline } from '../outline.js';

/**
 * @typedef {object} SynonymGroup
 * @property {string} senseKey
 * @property {string} partOfSpeech
 * @property {string} meaning
 * @property {{ word: string, meaning: string, distinction: string }[]} items
 */

/** @param {import('../outline.js').Line} line */
function readMember(line) {
  const [, word, note] = line.text.match(/^([a-z-]+) (.*\p{Script=Han}.*)$/u) ?? [];
  if (!word) throw errorAt(line, 'expected a word and, in Chinese, what sets it apart');
  return { word, sentence: `${word}：${asSentence(note)}` };
}

/**
 * A note closes with a Chinese full stop, unless an English example at its end closes it already.
 * @param {string} note
 */
function asSentence(note) {
  if (/[。！？]$/u.test(note)) return note;
  if (/[?!]$/u.test(note)) return `${note} `;
  return `${note.replace(/(?<!\.)\.$/u, '')}。`;
}

/**
 * Each word of a group gets the others as synonyms. A distinction describes the other word, then this one.
 * @param {string} file
 * @returns {Map<string, SynonymGroup[]>} by word
 */
export function readSynonyms(file) {
  /** @type {Map<string, SynonymGroup[]>} */
  const byWord = new Map();
  for (const { heading, blocks } of readOutline(file).sections) {
    const [{ label, glosses }] = parseMeaning(heading.text, heading);
    const partOfSpeech = partOfSpeechOf(label);
    const meaning = glosses.join(GLOSS_SEPARATOR);
    const members = blocks.flat().map(readMember);
    if (members.length < 2 || uniqueBy(members, ({ word }) => word).length < members.length) {
      throw errorAt(heading, 'a group needs two or more words, each once');
    }

    for (const own of members) {
      const items = members
        .filter((other) => other !== own)
        .map((other) => ({
          word: other.word,
          meaning,
          distinction: (other.sentence + own.sentence).trimEnd(),
        }));
      const group = { senseKey: `${own.word}:${partOfSpeech}`, partOfSpeech, meaning, items };
      byWord.set(own.word, [...(byWord.get(own.word) ?? []), group]);
    }
  }
  return byWord;
}
