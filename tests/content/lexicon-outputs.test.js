// Reads what scripts/build made of the real sources.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { gunzipSync } from 'node:zlib';
import initSqlJs from 'sql.js';

import { sha256 } from '../../content/build/digest.js';
import { isIpa } from '../../content/build/lexicon/ipa.js';
import { deletionKeys } from '../../content/build/lexicon/text.js';
import { readBytes } from '../../content/build/readers.js';

const { Database } = await initSqlJs();
const built = (file) => readBytes(`build/content/${file}`);
const builtJson = (file) => JSON.parse(built(file));
const column = (database, sql, values) =>
  database.exec(sql, values)[0]?.values.map((row) => row.at(-1)) ?? [];
const lexicon = new Database(built('lexicon.sqlite'));
const bookWords = (code) => builtJson(`pwa/guest-library/word-${code}.json`).rows.map((row) => row.word_key);

test('ids never change, because progress is stored under them', () => {
  assert.deepEqual(column(lexicon, "SELECT id FROM words WHERE lemma = 'abandon'"), [
    '546d76bc-4103-575f-a5f1-b69ef1981863',
  ]);
  assert.deepEqual(column(lexicon, "SELECT phrase_key || ' ' || id FROM phrases WHERE display = 'give up'"), [
    'phr_bcfea9f848bc62a0 8372c86f-1cbc-5fa1-9d7b-9a82ec9b4d3a',
  ]);
});

test('every guest book is whole, and equals the services’ book', () => {
  const index = builtJson('pwa/guest-library/index.json');
  for (const [name, file] of Object.entries(index.files)) {
    assert.equal(sha256(built(`pwa/guest-library/${name}`)), file.sha256, name);
  }
  for (const { code, unique_count: count } of index.books) {
    const served =
      'SELECT word_key FROM wordbook_learning_items WHERE wordbook_code = ? ORDER BY source_order';
    assert.deepEqual(bookWords(code), column(lexicon, served, [code]));
    assert.equal(new Set(bookWords(code)).size, count);
    assert.ok(count > 1500 || code.includes('rare'), code);
  }
  assert.ok(column(lexicon, 'SELECT count(*) FROM phrases')[0] >= 1200);
});

test('every word of every word book, and every core phrase, has an example', () => {
  const covered = new Set(builtJson('work/examples.json').flatMap((example) => example.keys));
  const { books, phraseBooks } = builtJson('pwa/guest-library/index.json');
  const phraseKeys = (code) =>
    builtJson(`pwa/guest-library/phrase-${code}.json`).rows.map((row) => row.phrase_key);
  const required = [
    ...books.map((book) => [book.code, bookWords(book.code)]),
    ...phraseBooks.filter((book) => book.level === 'core').map((book) => [book.code, phraseKeys(book.code)]),
  ];
  assert.equal(required.length, 16);
  const uncovered = required.map(([code, keys]) => [code, keys.filter((key) => !covered.has(key))]);
  assert.deepEqual(
    uncovered.filter(([, keys]) => keys.length > 0),
    [],
  );
});

test('a book opens at its own level, keeps families together and has each word once', () => {
  const words = bookWords('cet4');
  assert.ok(words.indexOf('go') > words.indexOf('abandon'));
  assert.ok(words.indexOf('abandon') > words.indexOf('system'));
  assert.ok(Math.abs(words.indexOf('economy') - words.indexOf('economical')) < 8);
  assert.equal(words.filter((word) => /^colou?r$/.test(word)).length, 1);
  assert.ok(!bookWords('ielts').includes('animals') && bookWords('ielts').includes('animal'));
});

test('every study word has a meaning that fits a button, and both pronunciations', () => {
  const [{ values }] = lexicon.exec('SELECT lemma, meaning_zh, ipa_us, ipa_uk FROM words');
  const isFit = (meaning) => meaning.length <= 64 && /^(?:[a-z]+\. [^a-z[\]\n]+(?:\n|$)){1,3}$/.test(meaning);
  assert.deepEqual(
    values.filter(([, meaning, us, uk]) => !isFit(meaning) || !isIpa(us) || !isIpa(uk)),
    [],
  );
});

test('only the forms of the taught parts of speech are taught', () => {
  const forms = `SELECT form_text FROM word_inflections JOIN words ON id = word_id
                  WHERE lemma = ? AND confidence >= 0.8 ORDER BY form_text`;
  assert.deepEqual(column(lexicon, forms, ['go']), ['goes', 'going', 'gone', 'went']);
  assert.deepEqual(column(lexicon, forms, ['eagle']), ['eagles']);
});

test('look-alikes and the words written as mixed up are distractors, unless they could be right too', () => {
  const { targets } = builtJson('pwa/confusion_distractor_index.json');
  const isEligible = (target, candidate) => targets[target]?.find(([word]) => word === candidate)?.[4] === 1;
  assert.ok(isEligible('adapt', 'adopt') && isEligible('adopt', 'adapt'));
  assert.ok(isEligible('forget', 'leave') && isEligible('hour', 'our'));
  assert.ok(!isEligible('realize', 'realise'));
});

test('neither a confusable word nor a pair written as no synonyms is given as a derived synonym', () => {
  const { entries } = builtJson('pwa/Lumaquill_word_relations.json');
  // A written group may hold near-synonyms that learners also mix up; only the derived ones, which carry no
  // distinction, keep a word out of another's questions without saying why.
  const derivedOf = new Map(
    entries.map((entry) => [
      entry.word,
      entry.synonyms.flatMap((group) =>
        group.items.filter((item) => !item.distinction).map((item) => item.word),
      ),
    ]),
  );
  const pairs = [
    ['school', 'shoal'],
    ['paw', 'hand'],
    ['hoop', 'ring'],
  ];
  for (const [word, other] of [...pairs, ...pairs.map(([a, b]) => [b, a])]) {
    assert.ok(!derivedOf.get(word)?.includes(other), `${word} ${other}`);
  }
  const confusedAsSynonyms = entries.flatMap(({ word, confusions = [] }) =>
    confusions
      .filter((item) => derivedOf.get(word).includes(item.word))
      .map((item) => `${word} ${item.word}`),
  );
  assert.deepEqual(confusedAsSynonyms, []);
});

test("each of a word's synonym groups has a sense key of its own", () => {
  const { entries } = builtJson('pwa/Lumaquill_word_relations.json');
  const repeated = entries.filter(({ synonyms }) => {
    const keys = synonyms.map((group) => group.senseKey);
    return new Set(keys).size < keys.length;
  });
  assert.deepEqual(
    repeated.map(({ word }) => word),
    [],
  );
});

test('the search pack matches its manifest and finds words, forms, misspellings and Chinese', () => {
  const manifest = builtJson('releases/search-packs/v2/latest.json');
  const packed = built(`releases/search-packs/v2/${manifest.artifact}`);
  const bytes = gunzipSync(packed);
  assert.deepEqual(
    [packed.length, sha256(packed), bytes.length, sha256(bytes)],
    [
      manifest.compressed_bytes,
      manifest.compressed_sha256,
      manifest.uncompressed_bytes,
      manifest.database_sha256,
    ],
  );
  assert.ok(manifest.counts.words >= 25_000);

  const pack = new Database(bytes);
  const lookUp = `SELECT target_key FROM entries WHERE entry_id IN (
      SELECT entry_id FROM english_terms WHERE term_norm = ?1
      UNION SELECT entry_id FROM chinese_terms WHERE normalized_term = ?1
      UNION SELECT entry_id FROM english_deletes JOIN english_terms USING (term_id)
             WHERE delete_key IN (SELECT value FROM json_each(?2)))`;
  for (const [query, expected] of pack.exec('SELECT query, expected_key FROM self_tests')[0].values) {
    assert.ok(
      column(pack, lookUp, [query, JSON.stringify([...deletionKeys(query, 2)])]).includes(expected),
      query,
    );
  }
  const byPrefix = String.raw`EXPLAIN QUERY PLAN SELECT * FROM english_terms
    WHERE term_norm = ?1 OR term_norm LIKE ?2 ESCAPE '\'`;
  assert.doesNotMatch(column(pack, byPrefix, ['ab', 'ab%']).join(), /SCAN/);
});

test('every word-formation example shows how its word is built, and the word links back to its lesson', () => {
  const roots = new Map(
    builtJson('pwa/Lumaquill_word_relations.json').entries.map((entry) => [entry.word, entry.roots]),
  );
  const isShown = (analysis) =>
    Boolean(analysis?.meaning) && analysis.parts.length > 0 && analysis.parts.every((part) => part.meaning);
  const lessons = builtJson('pwa/Lumaquill_knowledge_class.json').modules.flatMap((module) =>
    module.groups.flatMap((group) => group.lessons),
  );
  const bare = lessons.flatMap((lesson) =>
    lesson.examples
      .filter((example) => !example.explanation && !isShown(roots.get(example.to.toLowerCase())))
      .map((example) => `${lesson.id}: ${example.to}`),
  );
  assert.deepEqual(bare, []);
  assert.deepEqual(
    roots.get('misunderstand')?.lessonRefs.map((ref) => ref.itemId),
    ['prefix_mis'],
  );
});
