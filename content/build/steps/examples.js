import { EXAMPLES_FILE, linkExamples } from '../lexicon/examples.js';
import { readPhrases, readWords } from '../lexicon/model.js';
import { listFiles } from '../readers.js';

const EXAMPLES_FOLDER = 'content/examples';
const REPORT_FILE = 'reports/example-coverage.txt';

/** @type {import('../runner.js').Step} */
export default {
  inputs: [EXAMPLES_FOLDER],
  needs: ['words', 'phrases'],
  run(context) {
    const { words, books: wordBooks } = readWords(context);
    const { phrases, books: phraseBooks } = readPhrases(context);
    const { examples, unknownTargets } = linkExamples(listFiles(EXAMPLES_FOLDER, '.tsv'), words, phrases);
    context.writeJson(EXAMPLES_FILE, examples);

    const covered = new Set(examples.flatMap((example) => example.keys));
    const phraseTexts = new Map(phrases.map((phrase) => [phrase.key, phrase.display]));
    // The teaching guide needs a sentence for every word it teaches; the extended phrase books are taught without
    // one where none is written yet.
    const books = [
      ...wordBooks.map((book) => ({ ...book, needsAll: true })),
      ...phraseBooks.map((book) => ({ ...book, needsAll: book.level === 'core' })),
    ];
    let lacking = 0;
    const sections = books.map(({ code, keys, needsAll }) => {
      const missing = keys.filter((key) => !covered.has(key)).map((key) => phraseTexts.get(key) ?? key);
      if (needsAll) lacking += missing.length;
      return [`# ${code}: ${missing.length} of ${keys.length} without an example`, ...missing];
    });
    sections.push([`# targets that no book holds: ${unknownTargets.length}`, ...unknownTargets]);
    context.write(REPORT_FILE, sections.map((lines) => `${lines.join('\n')}\n`).join('\n'));
    context.log(
      `${examples.length} sentences cover ${covered.size} words and phrases; ` +
        `${lacking} entries of the books that need a sentence for each, and ${unknownTargets.length} targets ` +
        `that no book holds, are listed in ${REPORT_FILE}`,
    );
  },
};
