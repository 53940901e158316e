CREATE TABLE user_wordbooks (
  id TEXT NOT NULL PRIMARY KEY,
  owner_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  audience TEXT NOT NULL DEFAULT 'personal' CHECK (audience IN ('personal', 'teacher')),
  source_type TEXT NOT NULL DEFAULT 'pasted_pairs',
  current_revision_id TEXT REFERENCES user_wordbook_revisions (id) ON DELETE SET NULL,
  archived_at TIME_TEXT,
  created_at TIME_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL
);

CREATE TABLE user_wordbook_revisions (
  id TEXT NOT NULL PRIMARY KEY,
  wordbook_id TEXT NOT NULL REFERENCES user_wordbooks (id) ON DELETE CASCADE,
  version_no INTEGER NOT NULL,
  created_at TIME_TEXT NOT NULL,
  UNIQUE (wordbook_id, version_no)
);

-- A text that somebody put into a word book. Once it is matched, answers go to the official item.
CREATE TABLE user_vocabulary_entries (
  id TEXT NOT NULL PRIMARY KEY,
  owner_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  input_text TEXT NOT NULL,
  matched_word_id TEXT,
  matched_phrase_id TEXT,
  created_at TIME_TEXT NOT NULL
);

CREATE TABLE user_wordbook_revision_items (
  id TEXT NOT NULL PRIMARY KEY,
  revision_id TEXT NOT NULL REFERENCES user_wordbook_revisions (id) ON DELETE CASCADE,
  user_entry_id TEXT NOT NULL REFERENCES user_vocabulary_entries (id) ON DELETE CASCADE
);
