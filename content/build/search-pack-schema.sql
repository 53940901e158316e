-- The offline search pack. The host refuses views, triggers and virtual tables, and a NULL in any column it reads.
PRAGMA application_id = 1280398130;
PRAGMA user_version = 2;

CREATE TABLE meta (
  key   TEXT PRIMARY KEY,
  value TEXT NOT NULL
) WITHOUT ROWID;

CREATE TABLE entries (
  entry_id        INTEGER PRIMARY KEY,
  content_type    TEXT NOT NULL,
  target_key      TEXT NOT NULL,
  display_text    TEXT NOT NULL,
  normalized_text TEXT NOT NULL,
  meaning_zh      TEXT NOT NULL,
  meaning_norm    TEXT NOT NULL,
  ipa_us          TEXT NOT NULL,
  ipa_uk          TEXT NOT NULL,
  source_label    TEXT NOT NULL,
  popularity_rank INTEGER NOT NULL
);

CREATE TABLE senses (
  entry_id    INTEGER NOT NULL REFERENCES entries,
  sense_order INTEGER NOT NULL,
  meaning_zh  TEXT NOT NULL,
  PRIMARY KEY (entry_id, sense_order)
) WITHOUT ROWID;

CREATE TABLE english_terms (
  term_id   INTEGER PRIMARY KEY,
  entry_id  INTEGER NOT NULL REFERENCES entries,
  term_norm TEXT NOT NULL,
  term_kind TEXT NOT NULL
);
-- The host asks for "= ?1 OR LIKE ?2". LIKE can only use a NOCASE index, and "=" only a binary one.
CREATE INDEX english_terms_exact ON english_terms (term_norm);
CREATE INDEX english_terms_prefix ON english_terms (term_norm COLLATE NOCASE);

CREATE TABLE chinese_terms (
  normalized_term TEXT NOT NULL,
  entry_id        INTEGER NOT NULL REFERENCES entries,
  PRIMARY KEY (normalized_term, entry_id)
) WITHOUT ROWID;

CREATE TABLE english_deletes (
  delete_key TEXT NOT NULL,
  term_id    INTEGER NOT NULL REFERENCES english_terms,
  PRIMARY KEY (delete_key, term_id)
) WITHOUT ROWID;

CREATE TABLE english_trigrams (
  trigram TEXT NOT NULL,
  term_id INTEGER NOT NULL REFERENCES english_terms,
  PRIMARY KEY (trigram, term_id)
) WITHOUT ROWID;

-- Queries with the entry that each should find first.
CREATE TABLE self_tests (
  query        TEXT PRIMARY KEY,
  expected_key TEXT NOT NULL
) WITHOUT ROWID;
