-- What the learner chose. `updated_at` is the time of the choice, and the later choice stays.

CREATE TABLE user_word_marks (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  word_id TEXT NOT NULL,
  is_favorite BOOLEAN NOT NULL DEFAULT 0,
  is_mastered_override BOOLEAN NOT NULL DEFAULT 0,
  previous_progress JSON_TEXT,
  display_text TEXT NOT NULL DEFAULT '' CHECK (length(display_text) <= 300),
  meaning_zh TEXT NOT NULL DEFAULT '' CHECK (length(meaning_zh) <= 3000),
  updated_at TIME_TEXT NOT NULL,
  PRIMARY KEY (user_id, word_id)
);

CREATE TABLE user_phrase_marks (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  phrase_id TEXT NOT NULL,
  is_favorite BOOLEAN NOT NULL DEFAULT 0,
  is_mastered_override BOOLEAN NOT NULL DEFAULT 0,
  previous_progress JSON_TEXT,
  display_text TEXT NOT NULL DEFAULT '' CHECK (length(display_text) <= 500),
  meaning_zh TEXT NOT NULL DEFAULT '' CHECK (length(meaning_zh) <= 3000),
  updated_at TIME_TEXT NOT NULL,
  PRIMARY KEY (user_id, phrase_id)
);

CREATE TABLE user_unmatched_marks (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  user_entry_id TEXT NOT NULL REFERENCES user_vocabulary_entries (id) ON DELETE CASCADE,
  progress_snapshot JSON_TEXT,
  is_favorite BOOLEAN NOT NULL DEFAULT 0,
  is_mastered_override BOOLEAN NOT NULL DEFAULT 0,
  previous_progress JSON_TEXT,
  display_text TEXT NOT NULL DEFAULT '' CHECK (length(display_text) <= 300),
  meaning_zh TEXT NOT NULL DEFAULT '' CHECK (length(meaning_zh) <= 3000),
  updated_at TIME_TEXT NOT NULL,
  PRIMARY KEY (user_id, user_entry_id)
);
CREATE INDEX user_unmatched_marks_by_entry ON user_unmatched_marks (user_entry_id);

CREATE TABLE user_settings (
  user_id TEXT NOT NULL PRIMARY KEY REFERENCES accounts (id) ON DELETE CASCADE,
  daily_new_words INTEGER,
  extra_batch_size INTEGER,
  preferred_accent TEXT,
  exclude_mastered BOOLEAN,
  speech_rate REAL,
  review_history_days INTEGER,
  study_font_level INTEGER,
  font_scale_version INTEGER,
  theme_key TEXT,
  theme_version INTEGER,
  selected_book_code TEXT,
  sequence_mode TEXT,
  wordbook_prompt TEXT,
  item_study_tab_order JSON_TEXT,
  detail_read_aloud_mode TEXT,
  home_shortcut_order JSON_TEXT,
  updated_at TIME_TEXT NOT NULL
);
