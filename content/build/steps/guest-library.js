import { indexBy } from '../collections.js';
import { contentVersion, sha256 } from '../digest.js';
import { phraseBookRows, phraseItemRows, wordBookRows, wordItemRows } from '../lexicon/book-rows.js';
import { EXAMPLE_SOURCE_NAME, readExamples } from '../lexicon/examples.js';
import { lookupByKey, readPhrases, readWords } from '../lexicon/model.js';
import { SOURCE_LICENSE, SOURCE_NAME, SOURCE_VERSION } from '../lexicon/source-entries.js';

const FOLDER = 'pwa/guest-library';
const SOURCE_TEXT = `${SOURCE_NAME} ${SOURCE_VERSION}（社区整理，${SOURCE_LICENSE} 许可）；词组与例句由澜羽编写`;

/**
 * @param {import('../lexicon/model.js').WordLexicon} lexicon
 * @param {import('../lexicon/examples.js').Example[]} examples
 */
function wordBookFiles({ words, books }, examples) {
  const wordOf = lookupByKey(words);
  const examplesOf = indexBy(examples, (example) => example.keys);
  return books.map((book) => ({
    contentType: 'word',
    bookCode: book.code,
    sequenceMode: 'smart',
    rows: wordItemRows(book, wordOf).map((row) => {
      const example = examplesOf.get(row.word_key)?.[0];
      return {
        ...row,
        wordbook_id: `guest:book:${book.code}`,
        word_id: `guest:word:${row.word_key}`,
        sequence_order: row.source_order,
        exampleEn: example?.english ?? '',
        exampleZh: example?.chinese ?? '',
        exampleSource: example ? EXAMPLE_SOURCE_NAME : '',
      };
    }),
  }));
}

/** @param {import('../lexicon/model.js').PhraseLexicon} lexicon */
function phraseBookFiles({ phrases, books }) {
  const phraseOf = lookupByKey(phrases);
  return books.map((book) => ({
    contentType: 'phrase',
    bookCode: book.code,
    sequenceMode: 'source',
    rows: phraseItemRows(book, phraseOf).map((row) => ({
      ...row,
      phrase_book_id: `guest:phrase-book:${book.code}`,
      phrase_id: `guest:phrase:${row.phrase_key}`,
    })),
  }));
}

/** @type {import('../runner.js').Step} */
export default {
  needs: ['words', 'phrases', 'examples'],
  run(context) {
    const wordLexicon = readWords(context);
    const phraseLexicon = readPhrases(context);
    const examples = readExamples(context);
    const version = contentVersion('guest', [wordLexicon.version, phraseLexicon.version, examples]);

    /** @type {Record<string, { bytes: number, sha256: string }>} */
    const files = {};
    for (const book of [...wordBookFiles(wordLexicon, examples), ...phraseBookFiles(phraseLexicon)]) {
      const name = `${book.contentType}-${book.bookCode}.json`;
      const text = JSON.stringify({ contentVersion: version, ...book });
      context.write(`${FOLDER}/${name}`, text);
      files[name] = { bytes: Buffer.byteLength(text), sha256: sha256(text) };
    }

    context.writeJson(`${FOLDER}/index.json`, {
      contentVersion: version,
      books: wordBookRows(wordLexicon).map((row) => ({ ...row, id: `guest:book:${row.code}` })),
      phraseBooks: phraseBookRows(phraseLexicon.books).map((row) => ({
        ...row,
        id: `guest:phrase-book:${row.code}`,
      })),
      source: SOURCE_TEXT,
      sourceHashes: { 'ecdict.csv': wordLexicon.sourceSha256 },
      files,
    });
  },
};
