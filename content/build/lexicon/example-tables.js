// The rows of the services' tables about examples; lexicon-schema.sql describes the columns.
import { indexBy, unique } from '../collections.js';
import { EXAMPLE_SOURCE_NAME } from './examples.js';
import { phraseId, stableId, wordId } from './ids.js';

/** @typedef {import('./examples.js').Example} Example */

const EXAMPLES_PER_ENTRY = 4;

/** @param {Example} example */
function sentenceId(example) {
  return stableId('sentence', example.english);
}

/**
 * @param {Example[]} examples
 * @param {import('./model.js').WordLexicon} wordLexicon
 * @param {import('./model.js').PhraseLexicon} phraseLexicon
 */
export function exampleTables(examples, wordLexicon, phraseLexicon) {
  const lists = [
    ...wordLexicon.books.map(({ examScope, keys }) => ({ scope: examScope, keys })),
    ...phraseLexicon.books.map(({ exam, keys }) => ({ scope: exam, keys })),
  ];
  const scopes = unique(lists.map((list) => list.scope));
  const listsOf = indexBy(lists, (list) => list.keys);
  const levelOf = (/** @type {string} */ key) => scopes.indexOf(listsOf.get(key)?.[0].scope ?? '');
  // A sentence is as hard as the hardest word it was written for.
  const scopeOf = (/** @type {Example} */ example) => scopes[Math.max(...example.keys.map(levelOf))];

  const examplesOf = indexBy(examples, (example) => example.keys);
  const shownFor = (/** @type {string} */ key) => examplesOf.get(key)?.slice(0, EXAMPLES_PER_ENTRY) ?? [];
  return {
    example_sources: scopes.map((scope) => ({
      id: stableId('example-source', scope),
      exam_scope: scope,
      display_name: EXAMPLE_SOURCE_NAME,
      source_authority: 'lumaquill',
    })),
    example_sentences: examples.map((example) => ({
      id: sentenceId(example),
      source_id: stableId('example-source', scopeOf(example)),
      sentence_en: example.english,
      sentence_zh: example.chinese,
    })),
    word_examples: wordLexicon.words.flatMap(({ key }) =>
      shownFor(key).map((example, at) => ({
        word_id: wordId(key),
        example_rank: at + 1,
        example_key: `${key}:${at + 1}`,
        sentence_id: sentenceId(example),
      })),
    ),
    phrase_examples: phraseLexicon.phrases.flatMap(({ key }) =>
      shownFor(key).map((example, at) => ({
        phrase_id: phraseId(key),
        example_rank: at + 1,
        sentence_id: sentenceId(example),
      })),
    ),
  };
}
