import { contentVersion } from '../digest.js';
import { readConfusions } from '../lexicon/confusions.js';
import { chineseTermRows, dictionaryEntries, englishTermRows } from '../lexicon/dictionary.js';
import { exampleTables } from '../lexicon/example-tables.js';
import { readExamples } from '../lexicon/examples.js';
import { readPhrases, readWords } from '../lexicon/model.js';
import { phraseTables } from '../lexicon/phrase-tables.js';
import { wordTables } from '../lexicon/word-tables.js';
import { buildDatabase } from '../sqlite.js';

const SCHEMA_FILE = 'content/build/lexicon-schema.sql';

/**
 * @param {import('../lexicon/dictionary.js').DictionaryEntry[]} entries
 * @param {{ id: string, normalized_lemma: string }[]} wordRows
 * @param {{ id: string, phrase_key: string }[]} phraseRows
 */
function dictionaryTables(entries, wordRows, phraseRows) {
  const wordIds = new Map(wordRows.map((row) => [row.normalized_lemma, row.id]));
  const phraseIds = new Map(phraseRows.map((row) => [row.phrase_key, row.id]));
  return {
    dictionary_entries: entries.map(({ row }) => ({
      ...row,
      word_id: wordIds.get(row.target_key) ?? null,
      phrase_id: phraseIds.get(row.target_key) ?? null,
    })),
    dictionary_english_terms: englishTermRows(entries),
    dictionary_chinese_terms: chineseTermRows(entries),
  };
}

/** @type {import('../runner.js').Step} */
export default {
  inputs: [SCHEMA_FILE],
  needs: ['words', 'phrases', 'examples', 'confusion-index'],
  async run(context) {
    const wordLexicon = readWords(context);
    const phraseLexicon = readPhrases(context);
    const ofWords = wordTables(wordLexicon, readConfusions(context));
    const ofPhrases = phraseTables(phraseLexicon, wordLexicon.words);
    const ofExamples = exampleTables(readExamples(context), wordLexicon, phraseLexicon);
    const database = await buildDatabase(SCHEMA_FILE, {
      // The page keeps books and word details for as long as these two stay the same.
      content_versions: [
        { content_key: 'vocabulary', content_version: contentVersion('words', [ofWords, ofExamples]) },
        { content_key: 'phrases_v6', content_version: contentVersion('phrases', ofPhrases) },
      ],
      ...ofWords,
      ...ofPhrases,
      ...ofExamples,
      ...dictionaryTables(dictionaryEntries(wordLexicon, phraseLexicon), ofWords.words, ofPhrases.phrases),
    });
    context.write('lexicon.sqlite', database);
  },
};
