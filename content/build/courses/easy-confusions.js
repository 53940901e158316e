import { sha256 } from '../digest.js';
import { BLANK, firstRepeat, shuffleOptions } from './source.js';

/** @typedef {import('./source.js').SourceNode} SourceNode */
/** @typedef {ReturnType<typeof readGroup>} ConfusionGroup */

export const EASY_CONFUSIONS_FILE = 'pwa/easy_confusion_questions.json';

const WORD_PATTERN = /^([a-z]+) ([a-z]+\.) (.+)$/;
const FEWEST_WORDS = 2;
const MOST_WORDS = 4;
const ID_DIGITS = 8;

/**
 * @param {SourceNode} node
 * @param {string} line
 */
function readWord(node, line) {
  const [head, tip] = node.cells(line, 2);
  const [, word, pos, meaning] = head.match(WORD_PATTERN) ?? [];
  if (!word) throw node.error(`expected a word, its part of speech and its meaning: ${line}`);
  return { word, pos, meaning, tip };
}

/**
 * The id follows the sentence, so saved rounds and favourites survive any reordering of the sources.
 * @param {SourceNode} node
 * @param {string} line
 * @param {string[]} words
 */
function readQuestion(node, line, words) {
  const [stem, answer, explanation] = node.cells(line, 3);
  if (stem.split(BLANK).length !== 2) throw node.error(`expected exactly one blank: ${line}`);
  if (!words.includes(answer)) throw node.error(`"${answer}" is not a word of the group: ${line}`);
  const id = `cq_${sha256(stem).slice(0, ID_DIGITS)}`;
  return { id, type: 'context_mcq', stem, options: shuffleOptions(words, stem), answer, explanation };
}

/** @param {SourceNode} node */
function readGroup(node) {
  const lines = node.lines();
  const words = lines.filter((line) => !line.includes(BLANK)).map((line) => readWord(node, line));
  const spellings = words.map(({ word }) => word);
  if (words.length < FEWEST_WORDS || words.length > MOST_WORDS || firstRepeat(spellings)) {
    throw node.error(`a group has ${FEWEST_WORDS} to ${MOST_WORDS} different words`);
  }
  const questions = lines
    .filter((line) => line.includes(BLANK))
    .map((line) => readQuestion(node, line, spellings));
  const unasked = spellings.find((word) => !questions.some(({ answer }) => answer === word));
  if (unasked) throw node.error(`no question has the answer "${unasked}"`);
  return {
    id: [...spellings].sort().join('_'),
    mode: words.length === FEWEST_WORDS ? 'pair' : 'multi',
    words,
    summary: words.map(({ word, meaning }) => `${word}=${meaning}`).join('；'),
    questions,
  };
}

/**
 * @param {SourceNode[]} sources
 * @param {(word: string) => boolean} isWord
 */
export function readConfusionGroups(sources, isWord) {
  /** @type {Set<string>} */
  const taken = new Set();
  return sources
    .flatMap((source) => source.children())
    .map((node) => {
      const group = readGroup(node);
      const unknown = group.words.find(({ word }) => !isWord(word));
      if (unknown) throw node.error(`"${unknown.word}" is not in the dictionary`);
      for (const name of [group.id, ...group.questions.map(({ stem }) => stem)]) {
        if (taken.has(name)) throw node.error(`"${name}" is already used`);
        taken.add(name);
      }
      return group;
    });
}

/**
 * For steps that need `easy-confusions`.
 * @param {import('../runner.js').StepContext} context
 */
export function readEasyConfusions(context) {
  return /** @type {{ groups: ConfusionGroup[] }} */ (context.readJson(EASY_CONFUSIONS_FILE)).groups;
}
