CREATE TABLE user_wordbooks (
  id TEXT NOT NULL PRIMARY KEY,
  owner_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  audience TEXT NOT NULL DEFAULT 'personal' CHECK (audience IN ('personal', 'teacher')),
  source_type TEXT NOT NULL DEFAULT 'pasted_pairs',
  current_revision_id TEXT,
  archived_at TIME_TEXT,
  created_at TIME_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL
);
CREATE INDEX user_wordbooks_by_owner ON user_wordbooks (owner_id);

-- A revision and its items never change once they are saved. Corrections are kept beside them.
CREATE TABLE user_wordbook_revisions (
  id TEXT NOT NULL PRIMARY KEY,
  wordbook_id TEXT NOT NULL REFERENCES user_wordbooks (id) ON DELETE CASCADE,
  version_no INTEGER NOT NULL,
  status TEXT NOT NULL DEFAULT 'published',
  item_count INTEGER NOT NULL,
  -- The save that made it, and the digest of what that asked for.
  request_id TEXT NOT NULL,
  content_hash TEXT NOT NULL,
  title_snapshot TEXT NOT NULL,
  description_snapshot TEXT NOT NULL,
  source_type_snapshot TEXT NOT NULL,
  created_at TIME_TEXT NOT NULL,
  published_at TIME_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL,
  UNIQUE (wordbook_id, version_no)
);
CREATE INDEX user_wordbook_revisions_by_request ON user_wordbook_revisions (request_id);

-- What stays the same about a text through a book's revisions, so that progress on it is kept. Its match is
-- the latest one that any revision gave it.
CREATE TABLE user_vocabulary_entries (
  id TEXT NOT NULL PRIMARY KEY,
  wordbook_id TEXT NOT NULL REFERENCES user_wordbooks (id) ON DELETE CASCADE,
  normalized_text TEXT NOT NULL,
  matched_word_id TEXT,
  matched_phrase_id TEXT,
  match_status TEXT NOT NULL DEFAULT 'unmatched',
  association_version TEXT,
  matched_at TIME_TEXT,
  created_at TIME_TEXT NOT NULL
);
CREATE INDEX user_vocabulary_entries_by_text ON user_vocabulary_entries (wordbook_id, normalized_text);

CREATE TABLE user_wordbook_revision_items (
  id TEXT NOT NULL PRIMARY KEY,
  revision_id TEXT NOT NULL REFERENCES user_wordbook_revisions (id) ON DELETE CASCADE,
  -- From 1, without gaps.
  source_order INTEGER NOT NULL,
  user_entry_id TEXT NOT NULL REFERENCES user_vocabulary_entries (id) ON DELETE CASCADE,
  input_text TEXT NOT NULL,
  display_text TEXT NOT NULL,
  meaning_zh TEXT NOT NULL,
  lexical_type TEXT NOT NULL,
  matched_word_id TEXT,
  matched_phrase_id TEXT,
  match_status TEXT NOT NULL,
  source_metadata JSON_TEXT NOT NULL,
  UNIQUE (revision_id, source_order)
);
CREATE INDEX user_wordbook_revision_items_by_entry ON user_wordbook_revision_items (user_entry_id);

CREATE TABLE user_wordbook_item_corrections (
  id TEXT NOT NULL PRIMARY KEY,
  revision_item_id TEXT NOT NULL REFERENCES user_wordbook_revision_items (id) ON DELETE CASCADE,
  correction_no INTEGER NOT NULL,
  display_text TEXT NOT NULL,
  meaning_zh TEXT NOT NULL,
  corrected_at TIME_TEXT NOT NULL,
  UNIQUE (revision_item_id, correction_no)
);

-- The items as they read now: with their latest correction, and their entry's match beside their own.
CREATE VIEW user_wordbook_items AS
SELECT item.id AS revision_item_id, entry.wordbook_id, item.revision_id, item.source_order, item.user_entry_id,
       item.input_text, item.lexical_type, item.source_metadata,
       coalesce(correction.display_text, item.display_text) AS display_text,
       coalesce(correction.meaning_zh, item.meaning_zh) AS meaning_zh,
       item.display_text AS original_display_text, item.meaning_zh AS original_meaning_zh,
       correction.id AS correction_id, coalesce(correction.correction_no, 0) AS correction_count,
       correction.corrected_at,
       item.matched_word_id, item.matched_phrase_id, item.match_status,
       entry.matched_word_id AS current_matched_word_id, entry.matched_phrase_id AS current_matched_phrase_id,
       entry.match_status AS current_match_status, entry.association_version AS current_association_version,
       entry.matched_at AS current_matched_at,
       -- What the item is studied as: its own match, or its entry's when it was saved without one.
       iif(item.match_status = 'unmatched', entry.matched_word_id, item.matched_word_id) AS studied_word_id,
       iif(item.match_status = 'unmatched', entry.matched_phrase_id, item.matched_phrase_id) AS studied_phrase_id
FROM user_wordbook_revision_items AS item
JOIN user_vocabulary_entries AS entry ON entry.id = item.user_entry_id
LEFT JOIN user_wordbook_item_corrections AS correction
  ON correction.revision_item_id = item.id
  AND correction.correction_no =
    (SELECT max(correction_no) FROM user_wordbook_item_corrections WHERE revision_item_id = item.id);

CREATE TABLE user_wordbook_assignments (
  id TEXT NOT NULL PRIMARY KEY,
  wordbook_id TEXT NOT NULL REFERENCES user_wordbooks (id) ON DELETE CASCADE,
  revision_id TEXT NOT NULL REFERENCES user_wordbook_revisions (id) ON DELETE CASCADE,
  teacher_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  student_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  status TEXT NOT NULL CHECK (status IN ('active', 'completed', 'expired', 'cancelled')),
  start_date DATE_TEXT NOT NULL,
  due_date DATE_TEXT,
  daily_new_words INTEGER NOT NULL,
  created_at TIME_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL,
  UNIQUE (revision_id, student_id)
);
CREATE INDEX user_wordbook_assignments_by_student ON user_wordbook_assignments (student_id);
CREATE INDEX user_wordbook_assignments_by_wordbook ON user_wordbook_assignments (wordbook_id);
