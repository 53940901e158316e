-- The lexicon, as the services attach it, read-only. What the page reads as a view is stored as a table here,
-- in the order of its usual read. The services answer BOOLEAN and JSON_TEXT columns as JSON values.

CREATE TABLE content_versions (
  content_key     TEXT PRIMARY KEY,  -- "vocabulary" or "phrases_v6"
  content_version TEXT NOT NULL
) WITHOUT ROWID;

CREATE VIEW vocab_content_status AS
  SELECT content_key, content_version FROM content_versions WHERE content_key = 'vocabulary';

-- Words ------------------------------------------------------------------------------------------------------

-- The words that can be studied: each has at least one book entry. The rest are in dictionary_entries only.
CREATE TABLE words (
  id               TEXT PRIMARY KEY,
  lemma            TEXT NOT NULL,
  normalized_lemma TEXT NOT NULL UNIQUE,  -- also called word_key
  lexical_type     TEXT NOT NULL,
  part_of_speech   TEXT NOT NULL,         -- of the main sense
  meaning_zh       TEXT NOT NULL,
  ipa_us           TEXT NOT NULL,
  ipa_uk           TEXT NOT NULL,
  frequency_rank   INTEGER NOT NULL,      -- among all words of the dictionary; 1 is the most frequent
  exam_tags        JSON_TEXT NOT NULL     -- the codes of the books that hold it, easiest first
) WITHOUT ROWID;
CREATE INDEX words_by_frequency ON words (frequency_rank);

CREATE TABLE wordbooks (
  id                     TEXT PRIMARY KEY,
  code                   TEXT NOT NULL UNIQUE,
  name                   TEXT NOT NULL,
  source_name            TEXT NOT NULL,
  source_version         TEXT NOT NULL,
  source_file_sha256     TEXT NOT NULL,
  source_count           INTEGER NOT NULL,
  unique_count           INTEGER NOT NULL,
  sort_order             INTEGER NOT NULL,
  is_active              BOOLEAN NOT NULL,
  content_license_status TEXT NOT NULL,
  metadata               JSON_TEXT NOT NULL
) WITHOUT ROWID;

-- A book has one order, so source_order and sequence_order are equal.
CREATE TABLE wordbook_learning_items (
  wordbook_code    TEXT NOT NULL REFERENCES wordbooks (code),
  source_order     INTEGER NOT NULL,
  wordbook_id      TEXT NOT NULL REFERENCES wordbooks,
  word_id          TEXT NOT NULL REFERENCES words,
  word_key         TEXT NOT NULL,
  lemma            TEXT NOT NULL,
  normalized_lemma TEXT NOT NULL,
  lexical_type     TEXT NOT NULL,
  raw_word         TEXT NOT NULL,
  raw_meaning      TEXT NOT NULL,
  ipa_us           TEXT NOT NULL,
  ipa_uk           TEXT NOT NULL,
  is_primary       BOOLEAN NOT NULL,  -- in the easiest book that holds the word
  PRIMARY KEY (wordbook_code, source_order)
) WITHOUT ROWID;
CREATE INDEX wordbook_learning_items_by_word ON wordbook_learning_items (word_id);
CREATE INDEX wordbook_learning_items_by_book ON wordbook_learning_items (wordbook_id, source_order);

-- These two only rename columns, so they use the indexes above.
CREATE VIEW wordbook_active_sequence_items AS
  SELECT wordbook_code, source_order AS sequence_order, source_order, wordbook_id, word_id, word_key, lemma,
         normalized_lemma, lexical_type, raw_word, raw_meaning, ipa_us, ipa_uk
    FROM wordbook_learning_items;

CREATE VIEW wordbook_entries AS
  SELECT wordbook_id, wordbook_code AS book_code, word_id, raw_word, raw_meaning, source_order, is_primary
    FROM wordbook_learning_items;

CREATE TABLE word_pronunciations (
  word_id        TEXT NOT NULL REFERENCES words,
  accent         TEXT NOT NULL,  -- "US" or "UK"
  variant_no     INTEGER NOT NULL,
  ipa            TEXT NOT NULL,
  part_of_speech TEXT,
  is_primary     BOOLEAN NOT NULL,
  source         TEXT NOT NULL,
  source_version TEXT,
  source_license TEXT,
  confidence     REAL NOT NULL,
  verified       BOOLEAN NOT NULL,
  PRIMARY KEY (word_id, accent, variant_no)
) WITHOUT ROWID;

CREATE TABLE word_senses (
  word_id        TEXT NOT NULL REFERENCES words,
  core_rank      INTEGER NOT NULL,
  id             TEXT NOT NULL,
  sense_key      TEXT NOT NULL,  -- "record:noun"
  part_of_speech TEXT NOT NULL,  -- noun, verb, adjective, adverb, preposition, ...
  meaning_zh     TEXT NOT NULL,
  is_active      BOOLEAN NOT NULL,
  PRIMARY KEY (word_id, core_rank)
) WITHOUT ROWID;

CREATE TABLE word_inflections (
  word_id      TEXT NOT NULL REFERENCES words,
  -- third_person_singular, present_participle, past_tense, past_participle, plural, comparative, superlative, special
  form_type    TEXT NOT NULL,
  form_text    TEXT NOT NULL,
  pos          TEXT NOT NULL,
  is_irregular BOOLEAN NOT NULL,
  source       TEXT NOT NULL,  -- "deterministic_rule" for a regular form, else "dictionary"
  confidence   REAL NOT NULL,  -- below 0.8: good for recognising the word, not for teaching
  PRIMARY KEY (word_id, form_type, form_text)
) WITHOUT ROWID;
CREATE INDEX word_inflections_by_form ON word_inflections (form_text);

CREATE TABLE word_derivation_details (
  source_word_id TEXT NOT NULL REFERENCES words,
  target_word    TEXT NOT NULL,
  target_word_id TEXT REFERENCES words,  -- null for a dictionary-only word
  target_pos     TEXT NOT NULL,
  meaning_zh     TEXT NOT NULL,
  relation_type  TEXT NOT NULL,          -- "derivation"
  PRIMARY KEY (source_word_id, target_word)
) WITHOUT ROWID;

CREATE TABLE word_family_details (
  word_id         TEXT NOT NULL REFERENCES words,
  related_word    TEXT NOT NULL,
  related_word_id TEXT REFERENCES words,
  related_pos     TEXT NOT NULL,
  meaning_zh      TEXT NOT NULL,
  relation_type   TEXT NOT NULL,  -- "word_family", or "antonym" for a negated form such as "unhappy"
  PRIMARY KEY (word_id, related_word)
) WITHOUT ROWID;

-- The pairs of confusion_distractor_index.json, in both directions.
CREATE TABLE word_confusions (
  word_id             TEXT NOT NULL REFERENCES words,
  candidate_word_id   TEXT NOT NULL REFERENCES words,
  base_weight         REAL NOT NULL,
  relation_types      JSON_TEXT NOT NULL,
  distractor_eligible BOOLEAN NOT NULL,
  PRIMARY KEY (word_id, candidate_word_id)
) WITHOUT ROWID;

-- Phrases ----------------------------------------------------------------------------------------------------

CREATE TABLE phrases (
  id         TEXT PRIMARY KEY,
  phrase_key TEXT NOT NULL UNIQUE,
  display    TEXT NOT NULL,
  normalized TEXT NOT NULL UNIQUE,
  meaning_zh TEXT NOT NULL
) WITHOUT ROWID;

CREATE TABLE phrase_books (
  id                TEXT PRIMARY KEY,
  code              TEXT NOT NULL UNIQUE,
  name              TEXT NOT NULL,
  exam              TEXT NOT NULL,
  level             TEXT NOT NULL,
  source_count      INTEGER NOT NULL,
  sort_order        INTEGER NOT NULL,
  source_file       TEXT NOT NULL,
  is_active         BOOLEAN NOT NULL,
  learning_strategy TEXT NOT NULL
) WITHOUT ROWID;

CREATE TABLE phrase_book_learning_items (
  book_code      TEXT NOT NULL REFERENCES phrase_books (code),
  sequence       INTEGER NOT NULL,
  phrase_book_id TEXT NOT NULL REFERENCES phrase_books,
  book_name      TEXT NOT NULL,
  book_exam      TEXT NOT NULL,
  book_level     TEXT NOT NULL,
  phrase_id      TEXT NOT NULL REFERENCES phrases,
  phrase_key     TEXT NOT NULL,
  display        TEXT NOT NULL,
  normalized     TEXT NOT NULL,
  meaning_zh     TEXT NOT NULL,
  source_page    INTEGER,
  PRIMARY KEY (book_code, sequence)
) WITHOUT ROWID;
CREATE INDEX phrase_book_learning_items_by_phrase ON phrase_book_learning_items (phrase_id);

-- A word's collocations: the phrases it occurs in.
CREATE TABLE word_phrase_details (
  word_id         TEXT NOT NULL REFERENCES words,
  phrase_id       TEXT NOT NULL REFERENCES phrases,
  book_code       TEXT NOT NULL,
  phrase_key      TEXT NOT NULL,
  display         TEXT NOT NULL,
  meaning_zh      TEXT NOT NULL,
  role            TEXT NOT NULL,     -- "primary" or "component"
  role_rank       INTEGER NOT NULL,  -- 0 or 1
  core_rank       INTEGER NOT NULL,  -- 0 in a core book, 1 in an extended one
  book_name       TEXT NOT NULL,
  book_exam       TEXT NOT NULL,
  book_level      TEXT NOT NULL,
  book_sort_order INTEGER NOT NULL,
  item_sequence   INTEGER NOT NULL,
  PRIMARY KEY (word_id, phrase_id, book_code)
) WITHOUT ROWID;

-- Examples ---------------------------------------------------------------------------------------------------

CREATE TABLE example_sources (
  id               TEXT PRIMARY KEY,
  exam_scope       TEXT NOT NULL,
  display_name     TEXT NOT NULL,
  source_authority TEXT NOT NULL
) WITHOUT ROWID;

CREATE TABLE example_sentences (
  id          TEXT PRIMARY KEY,
  source_id   TEXT NOT NULL REFERENCES example_sources,
  sentence_en TEXT NOT NULL,
  sentence_zh TEXT NOT NULL
) WITHOUT ROWID;

CREATE TABLE word_examples (
  word_id       TEXT NOT NULL REFERENCES words,
  example_rank  INTEGER NOT NULL,
  example_key   TEXT NOT NULL,
  sentence_id   TEXT NOT NULL REFERENCES example_sentences,
  meaning_focus TEXT,
  PRIMARY KEY (word_id, example_rank)
) WITHOUT ROWID;

CREATE TABLE phrase_examples (
  phrase_id    TEXT NOT NULL REFERENCES phrases,
  example_rank INTEGER NOT NULL,
  sentence_id  TEXT NOT NULL REFERENCES example_sentences,
  PRIMARY KEY (phrase_id, example_rank)
) WITHOUT ROWID;

-- Dictionary -------------------------------------------------------------------------------------------------

-- Every word and phrase, as the search pack's entries, english_terms and chinese_terms hold them.
CREATE TABLE dictionary_entries (
  entry_id        INTEGER PRIMARY KEY,
  content_type    TEXT NOT NULL,  -- "word" or "phrase"
  target_key      TEXT NOT NULL UNIQUE,
  word_id         TEXT REFERENCES words,  -- null for a phrase and for a dictionary-only word
  phrase_id       TEXT REFERENCES phrases,
  display_text    TEXT NOT NULL,
  normalized_text TEXT NOT NULL,
  meaning_zh      TEXT NOT NULL,
  meaning_norm    TEXT NOT NULL,
  ipa_us          TEXT NOT NULL,
  ipa_uk          TEXT NOT NULL,
  source_label    TEXT NOT NULL,
  popularity_rank INTEGER NOT NULL  -- for a word, its frequency rank
);
CREATE INDEX dictionary_entries_by_popularity ON dictionary_entries (content_type, popularity_rank);

CREATE TABLE dictionary_english_terms (
  term_norm TEXT NOT NULL,
  entry_id  INTEGER NOT NULL REFERENCES dictionary_entries,
  term_kind TEXT NOT NULL,  -- "headword", or "lexical_alias" for an inflection or another spelling
  PRIMARY KEY (term_norm, entry_id)
) WITHOUT ROWID;

CREATE TABLE dictionary_chinese_terms (
  normalized_term TEXT NOT NULL,
  entry_id        INTEGER NOT NULL REFERENCES dictionary_entries,
  PRIMARY KEY (normalized_term, entry_id)
) WITHOUT ROWID;
