-- A `position` only grows, so a list that is paged by it misses nothing while rows are added.

-- The writes that have been applied, so that a repeated one changes nothing.
CREATE TABLE library_operations (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  operation_id TEXT NOT NULL,
  path TEXT NOT NULL,
  created_at TIME_TEXT NOT NULL,
  PRIMARY KEY (user_id, operation_id, path)
) WITHOUT ROWID;

-- A deleted book keeps its row, so that other devices hear of the deletion.
CREATE TABLE library_books (
  position INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  id TEXT NOT NULL,
  name TEXT NOT NULL,
  is_system BOOLEAN NOT NULL DEFAULT 0,
  is_chosen_default BOOLEAN NOT NULL DEFAULT 0,
  deleted BOOLEAN NOT NULL DEFAULT 0,
  created_at TIME_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL,
  UNIQUE (user_id, id)
);

-- A favourite that no book holds is a tombstone.
CREATE TABLE library_favorites (
  position INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  content_type TEXT NOT NULL,
  target_key TEXT NOT NULL,
  details JSON_TEXT NOT NULL,
  created_at TIME_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL,
  UNIQUE (user_id, content_type, target_key)
);
CREATE INDEX library_favorites_in_order ON library_favorites (user_id, position);

CREATE TABLE library_memberships (
  favorite INTEGER NOT NULL REFERENCES library_favorites (position) ON DELETE CASCADE,
  book INTEGER NOT NULL REFERENCES library_books (position) ON DELETE CASCADE,
  added_at TIME_TEXT NOT NULL,
  operation_id TEXT NOT NULL,
  PRIMARY KEY (favorite, book)
) WITHOUT ROWID;
CREATE INDEX library_memberships_by_book ON library_memberships (book);

CREATE TABLE library_practice (
  book INTEGER PRIMARY KEY REFERENCES library_books (position) ON DELETE CASCADE,
  state JSON_TEXT,
  revision INTEGER NOT NULL,
  operation_id TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL
);

-- Each save replaces the row, which moves the note to the top. An emptied note keeps its version.
CREATE TABLE library_notes (
  position INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  content_type TEXT NOT NULL,
  target_key TEXT NOT NULL,
  details JSON_TEXT NOT NULL,
  text TEXT NOT NULL,
  -- Null for a blank note, which is not listed.
  search_text TEXT,
  version TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL,
  UNIQUE (user_id, content_type, target_key)
);
CREATE INDEX library_notes_in_order ON library_notes (user_id, position);

CREATE TABLE library_settings (
  user_id TEXT NOT NULL PRIMARY KEY REFERENCES accounts (id) ON DELETE CASCADE,
  rich_wordbook_prompt TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL
);

CREATE TABLE library_feedback (
  position INTEGER PRIMARY KEY AUTOINCREMENT,
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  id TEXT NOT NULL,
  report JSON_TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'pending',
  admin_note TEXT NOT NULL DEFAULT '',
  handled_at TIME_TEXT,
  created_at TIME_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL,
  UNIQUE (user_id, id)
);

CREATE TABLE library_documents (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  revision_id TEXT NOT NULL,
  -- Empty for the document of the whole revision.
  item_id TEXT NOT NULL,
  document JSON_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL,
  PRIMARY KEY (user_id, revision_id, item_id)
);

-- Kept so that a repeated deletion gets the same answer.
CREATE TABLE library_deleted_wordbooks (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  wordbook_id TEXT NOT NULL,
  revision_ids JSON_TEXT NOT NULL,
  deleted_at TIME_TEXT NOT NULL,
  PRIMARY KEY (user_id, wordbook_id)
);
