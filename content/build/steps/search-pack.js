import { gzipSync } from 'node:zlib';
import { unique } from '../collections.js';
import { ContentError } from '../content-error.js';
import { contentVersion, sha256 } from '../digest.js';
import { chineseTermRows, dictionaryEntries, englishTermRows } from '../lexicon/dictionary.js';
import { readPhrases, readWords } from '../lexicon/model.js';
import { deletionKeys } from '../lexicon/text.js';
import { buildDatabase } from '../sqlite.js';

/** @typedef {{ term_id: number, term_norm: string }} Term */

const SCHEMA_FILE = 'content/build/search-pack-schema.sql';
const FOLDER = 'releases/search-packs/v2';
const FORMAT = {
  schema_version: 2,
  min_client_version: '17.4.0',
  normalization_version: 'nfkc-lower-space-v1',
  application_id: 1280398130,
  sqlite_user_version: 2,
};
const MEBIBYTE = 1024 * 1024;
const HOST_LIMITS = { compressed: 16 * MEBIBYTE, uncompressed: 32 * MEBIBYTE };
/** The host allows a query two typing errors from this length on, and one below it. */
const TWO_ERROR_LENGTH = 5;
/** A stray space breaks two trigrams, which leaves two. */
const TRIGRAMS_OF_A_WORD = 4;
const SELF_TESTS = [
  { query: 'abandon', expected_key: 'abandon' },
  { query: 'went', expected_key: 'go' },
  { query: 'elephnat', expected_key: 'elephant' },
  { query: '苹果', expected_key: 'apple' },
];

/**
 * The host finds a misspelt word by its deletions, and a misspelt phrase by its trigrams.
 * @param {Term[]} headwords
 */
function* deleteRows(headwords) {
  for (const { term_id, term_norm } of headwords) {
    // A two-word phrase is also found when its space is left out.
    const depth = term_norm.includes(' ') || term_norm.length < TWO_ERROR_LENGTH ? 1 : 2;
    for (const key of deletionKeys(term_norm, depth)) {
      if (!key.includes(' ')) yield { delete_key: key, term_id };
    }
  }
}

/** @param {string} text */
function trigramsOf(text) {
  const padded = `^${text}$`;
  return unique(Array.from(text, (_, at) => padded.slice(at, at + 3)));
}

/**
 * Every query with a space reads all rows of its trigrams. A single word is wanted there only when it was
 * typed in two pieces, and its rarest trigrams are enough for that; "ing" would add thousands of rows.
 * @param {Term[]} headwords
 */
function trigramRows(headwords) {
  const uses = new Map();
  for (const trigram of headwords.flatMap(({ term_norm }) => trigramsOf(term_norm))) {
    uses.set(trigram, (uses.get(trigram) ?? 0) + 1);
  }
  return headwords.flatMap(({ term_id, term_norm }) => {
    const rarestFirst = trigramsOf(term_norm).sort((left, right) => uses.get(left) - uses.get(right));
    const kept = term_norm.includes(' ') ? rarestFirst : rarestFirst.slice(0, TRIGRAMS_OF_A_WORD);
    return kept.map((trigram) => ({ trigram, term_id }));
  });
}

/** @type {import('../runner.js').Step} */
export default {
  inputs: [SCHEMA_FILE],
  needs: ['words', 'phrases'],
  async run(context) {
    const wordLexicon = readWords(context);
    const phraseLexicon = readPhrases(context);
    const entries = dictionaryEntries(wordLexicon, phraseLexicon);
    const termRows = englishTermRows(entries);
    const isHeadword = (/** @type {{ term_kind: string }} */ term) => term.term_kind === 'headword';
    // Only headwords have deletion keys and trigrams. Numbered first, they lie together in the fewest pages,
    // of which a mistyped phrase reads a few hundred. The number never decides an order: the statements look
    // at it only after the entry, and an entry has one headword.
    const terms = [...termRows.filter(isHeadword), ...termRows.filter((term) => !isHeadword(term))].map(
      (term, at) => ({ term_id: at + 1, ...term }),
    );
    const headwords = terms.filter(isHeadword);

    const database = await buildDatabase(SCHEMA_FILE, {
      meta: Object.entries(FORMAT).map(([key, value]) => ({ key, value: String(value) })),
      entries: entries.map((entry) => entry.row),
      senses: entries.flatMap(({ row, senses }) =>
        senses.map((sense, at) => ({ entry_id: row.entry_id, sense_order: at + 1, meaning_zh: sense })),
      ),
      english_terms: terms,
      chinese_terms: chineseTermRows(entries),
      english_deletes: deleteRows(headwords),
      english_trigrams: trigramRows(headwords),
      self_tests: SELF_TESTS,
    });
    const packed = gzipSync(database);
    if (database.length > HOST_LIMITS.uncompressed || packed.length > HOST_LIMITS.compressed) {
      throw new ContentError(SCHEMA_FILE, 0, `the host refuses a pack of ${database.length} bytes`);
    }

    const databaseSha256 = sha256(database);
    const version = contentVersion('pack', databaseSha256);
    const artifact = `lumaquill-search-${version}.sqlite.gz`;
    context.write(`${FOLDER}/${artifact}`, packed);
    context.writeJson(`${FOLDER}/latest.json`, {
      ...FORMAT,
      content_version: version,
      artifact,
      download_path: artifact,
      compressed_bytes: packed.length,
      uncompressed_bytes: database.length,
      compressed_sha256: sha256(packed),
      database_sha256: databaseSha256,
      counts: {
        targets: entries.length,
        words: wordLexicon.words.length,
        phrases: phraseLexicon.phrases.length,
      },
    });
  },
};
