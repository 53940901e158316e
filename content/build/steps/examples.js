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
    const sections = [...wordBooks, ...phraseBooks].map(({ code, keys }) => {
      const missing = keys.filter((key) => !covered.has(key)).map((key) => phraseTexts.get(key) ?? key);
      return [`# ${code}: ${missing.length} of ${keys.length} without an example`, ...missing];
    });
    sections.push([`# targets that no book holds: ${unknownTargets.length}`, ...unknownTargets]);
    context.write(REPORT_FILE, sections.map((lines) => `${lines.join('\n')}\n`).join('\n'));
    context.log(
      `${examples.length} sentences cover ${covered.size} words and phrases; the rest are in ${REPORT_FILE}`,
    );
  },
};
