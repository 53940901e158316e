-- A progress row has two clocks. `client_state_updated_at` is when the learner reached this state, and decides
-- between two states. `updated_at` is when the row was last written here, and is the cursor of downloads.
-- A row that was studied from somebody's own word book goes when that book goes.

CREATE TABLE user_word_progress (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  word_id TEXT NOT NULL,
  word_key TEXT NOT NULL DEFAULT '',
  book_id TEXT,
  source_user_entry_id TEXT REFERENCES user_vocabulary_entries (id) ON DELETE CASCADE,
  source_user_wordbook_id TEXT REFERENCES user_wordbooks (id) ON DELETE CASCADE,
  source_revision_id TEXT REFERENCES user_wordbook_revisions (id) ON DELETE CASCADE,
  source_revision_item_id TEXT REFERENCES user_wordbook_revision_items (id) ON DELETE CASCADE,
  status TEXT NOT NULL DEFAULT 'unknown',
  review_count INTEGER NOT NULL DEFAULT 0,
  next_review_at TIME_TEXT,
  last_weak_reason TEXT,
  last_weak_event_at TIME_TEXT,
  weak_entered_at TIME_TEXT,
  learning_stage TEXT NOT NULL DEFAULT 'new',
  mastery_stage TEXT NOT NULL DEFAULT 'unseen',
  day0_pass1_completed BOOLEAN NOT NULL DEFAULT 0,
  day0_pass2_completed BOOLEAN NOT NULL DEFAULT 0,
  day0_pass3_completed BOOLEAN NOT NULL DEFAULT 0,
  review_stage INTEGER NOT NULL DEFAULT 0,
  review_correct_streak INTEGER NOT NULL DEFAULT 0,
  relearning_step INTEGER NOT NULL DEFAULT 0,
  lapse_count INTEGER NOT NULL DEFAULT 0,
  day0_lapse_count INTEGER NOT NULL DEFAULT 0,
  correct_count INTEGER NOT NULL DEFAULT 0,
  wrong_count INTEGER NOT NULL DEFAULT 0,
  weakness_score REAL NOT NULL DEFAULT 0,
  last_result TEXT,
  last_direction TEXT,
  first_studied_at TIME_TEXT,
  last_reviewed_at TIME_TEXT,
  actual_reviewed_at TIME_TEXT,
  next_due_at TIME_TEXT,
  scheduler_schema_version INTEGER NOT NULL DEFAULT 0,
  client_state_updated_at TIME_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL,
  PRIMARY KEY (user_id, word_id)
);
CREATE INDEX user_word_progress_by_word_key ON user_word_progress (user_id, word_key, word_id);
CREATE INDEX user_word_progress_by_change ON user_word_progress (user_id, updated_at);
CREATE INDEX user_word_progress_by_entry ON user_word_progress (source_user_entry_id)
  WHERE source_user_entry_id IS NOT NULL;
CREATE INDEX user_word_progress_by_wordbook ON user_word_progress (source_user_wordbook_id)
  WHERE source_user_wordbook_id IS NOT NULL;
CREATE INDEX user_word_progress_by_revision ON user_word_progress (source_revision_id)
  WHERE source_revision_id IS NOT NULL;
CREATE INDEX user_word_progress_by_revision_item ON user_word_progress (source_revision_item_id)
  WHERE source_revision_item_id IS NOT NULL;

CREATE TABLE user_phrase_progress (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  phrase_id TEXT NOT NULL,
  last_phrase_book_id TEXT,
  source_user_entry_id TEXT REFERENCES user_vocabulary_entries (id) ON DELETE CASCADE,
  source_user_wordbook_id TEXT REFERENCES user_wordbooks (id) ON DELETE CASCADE,
  source_revision_id TEXT REFERENCES user_wordbook_revisions (id) ON DELETE CASCADE,
  source_revision_item_id TEXT REFERENCES user_wordbook_revision_items (id) ON DELETE CASCADE,
  learning_stage TEXT NOT NULL DEFAULT 'new',
  mastery_stage TEXT NOT NULL DEFAULT 'unseen',
  day0_pass1_completed BOOLEAN NOT NULL DEFAULT 0,
  day0_pass2_completed BOOLEAN NOT NULL DEFAULT 0,
  day0_pass3_completed BOOLEAN NOT NULL DEFAULT 0,
  review_stage INTEGER NOT NULL DEFAULT 0,
  review_correct_streak INTEGER NOT NULL DEFAULT 0,
  relearning_step INTEGER NOT NULL DEFAULT 0,
  lapse_count INTEGER NOT NULL DEFAULT 0,
  day0_lapse_count INTEGER NOT NULL DEFAULT 0,
  correct_count INTEGER NOT NULL DEFAULT 0,
  wrong_count INTEGER NOT NULL DEFAULT 0,
  weakness_score REAL NOT NULL DEFAULT 0,
  last_result TEXT,
  last_direction TEXT,
  first_studied_at TIME_TEXT,
  last_reviewed_at TIME_TEXT,
  actual_reviewed_at TIME_TEXT,
  next_due_at TIME_TEXT,
  scheduler_schema_version INTEGER NOT NULL DEFAULT 0,
  client_state_updated_at TIME_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL,
  PRIMARY KEY (user_id, phrase_id)
);
CREATE INDEX user_phrase_progress_by_change ON user_phrase_progress (user_id, updated_at);
CREATE INDEX user_phrase_progress_by_entry ON user_phrase_progress (source_user_entry_id)
  WHERE source_user_entry_id IS NOT NULL;
CREATE INDEX user_phrase_progress_by_wordbook ON user_phrase_progress (source_user_wordbook_id)
  WHERE source_user_wordbook_id IS NOT NULL;
CREATE INDEX user_phrase_progress_by_revision ON user_phrase_progress (source_revision_id)
  WHERE source_revision_id IS NOT NULL;
CREATE INDEX user_phrase_progress_by_revision_item ON user_phrase_progress (source_revision_item_id)
  WHERE source_revision_item_id IS NOT NULL;

CREATE TABLE user_unmatched_word_progress (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  user_entry_id TEXT NOT NULL REFERENCES user_vocabulary_entries (id) ON DELETE CASCADE,
  status TEXT NOT NULL DEFAULT 'unknown',
  merged_to_word_id TEXT,
  merged_to_phrase_id TEXT,
  merged_at TIME_TEXT,
  learning_stage TEXT NOT NULL DEFAULT 'new',
  mastery_stage TEXT NOT NULL DEFAULT 'unseen',
  day0_pass1_completed BOOLEAN NOT NULL DEFAULT 0,
  day0_pass2_completed BOOLEAN NOT NULL DEFAULT 0,
  day0_pass3_completed BOOLEAN NOT NULL DEFAULT 0,
  review_stage INTEGER NOT NULL DEFAULT 0,
  review_correct_streak INTEGER NOT NULL DEFAULT 0,
  relearning_step INTEGER NOT NULL DEFAULT 0,
  lapse_count INTEGER NOT NULL DEFAULT 0,
  day0_lapse_count INTEGER NOT NULL DEFAULT 0,
  correct_count INTEGER NOT NULL DEFAULT 0,
  wrong_count INTEGER NOT NULL DEFAULT 0,
  weakness_score REAL NOT NULL DEFAULT 0,
  last_result TEXT,
  last_direction TEXT,
  first_studied_at TIME_TEXT,
  last_reviewed_at TIME_TEXT,
  actual_reviewed_at TIME_TEXT,
  next_due_at TIME_TEXT,
  scheduler_schema_version INTEGER NOT NULL DEFAULT 0,
  client_state_updated_at TIME_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL,
  PRIMARY KEY (user_id, user_entry_id)
);
CREATE INDEX user_unmatched_word_progress_by_change ON user_unmatched_word_progress (user_id, updated_at);
CREATE INDEX user_unmatched_word_progress_by_entry ON user_unmatched_word_progress (user_entry_id);

-- When a part of the learner's history was last deleted. Every device then rebuilds its own copy.
CREATE TABLE learning_history_resets (
  user_id TEXT NOT NULL PRIMARY KEY REFERENCES accounts (id) ON DELETE CASCADE,
  reset_at TIME_TEXT NOT NULL
);
