-- One row for each answer. `created_at` is when it was given, `updated_at` when it arrived.

CREATE TABLE learning_events (
  event_id TEXT NOT NULL PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  word_id TEXT NOT NULL,
  book_id TEXT,
  source_user_wordbook_id TEXT REFERENCES user_wordbooks (id) ON DELETE CASCADE,
  source_revision_id TEXT REFERENCES user_wordbook_revisions (id) ON DELETE CASCADE,
  correct_option_word_id TEXT,
  first_clicked_option_word_id TEXT,
  presented_distractor_word_ids JSON_TEXT NOT NULL DEFAULT '[]',
  session_id TEXT,
  mode TEXT NOT NULL,
  direction TEXT,
  pass_number INTEGER,
  first_attempt_correct BOOLEAN NOT NULL,
  question_result TEXT,
  response_time_ms INTEGER NOT NULL DEFAULT 0,
  explored_wrong_option_ids JSON_TEXT NOT NULL DEFAULT '[]',
  viewed_correct_detail BOOLEAN NOT NULL DEFAULT 0,
  voided_at TIME_TEXT,
  created_at TIME_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL
);
CREATE INDEX learning_events_by_time ON learning_events (user_id, created_at);
CREATE INDEX learning_events_by_wordbook ON learning_events (source_user_wordbook_id)
  WHERE source_user_wordbook_id IS NOT NULL;
CREATE INDEX learning_events_by_revision ON learning_events (source_revision_id)
  WHERE source_revision_id IS NOT NULL;

CREATE TABLE phrase_learning_events (
  event_id TEXT NOT NULL PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  phrase_id TEXT NOT NULL,
  phrase_book_id TEXT,
  source_user_wordbook_id TEXT REFERENCES user_wordbooks (id) ON DELETE CASCADE,
  source_revision_id TEXT REFERENCES user_wordbook_revisions (id) ON DELETE CASCADE,
  correct_option_phrase_id TEXT,
  first_clicked_option_phrase_id TEXT,
  session_id TEXT,
  mode TEXT NOT NULL,
  direction TEXT,
  pass_number INTEGER,
  first_attempt_correct BOOLEAN NOT NULL,
  question_result TEXT,
  response_time_ms INTEGER NOT NULL DEFAULT 0,
  explored_wrong_option_ids JSON_TEXT NOT NULL DEFAULT '[]',
  viewed_correct_detail BOOLEAN NOT NULL DEFAULT 0,
  voided_at TIME_TEXT,
  created_at TIME_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL
);
CREATE INDEX phrase_learning_events_by_time ON phrase_learning_events (user_id, created_at);
CREATE INDEX phrase_learning_events_by_wordbook ON phrase_learning_events (source_user_wordbook_id)
  WHERE source_user_wordbook_id IS NOT NULL;
CREATE INDEX phrase_learning_events_by_revision ON phrase_learning_events (source_revision_id)
  WHERE source_revision_id IS NOT NULL;

-- With `merged_at`, the same answer is also among the events of the official word or phrase.
CREATE TABLE user_unmatched_learning_events (
  event_id TEXT NOT NULL PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  user_entry_id TEXT NOT NULL REFERENCES user_vocabulary_entries (id) ON DELETE CASCADE,
  revision_id TEXT REFERENCES user_wordbook_revisions (id) ON DELETE CASCADE,
  selected_word_id TEXT,
  selected_user_entry_id TEXT,
  error_type TEXT,
  merged_at TIME_TEXT,
  session_id TEXT,
  mode TEXT NOT NULL,
  direction TEXT,
  pass_number INTEGER,
  first_attempt_correct BOOLEAN NOT NULL,
  question_result TEXT,
  response_time_ms INTEGER NOT NULL DEFAULT 0,
  explored_wrong_option_ids JSON_TEXT NOT NULL DEFAULT '[]',
  viewed_correct_detail BOOLEAN NOT NULL DEFAULT 0,
  voided_at TIME_TEXT,
  created_at TIME_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL
);
CREATE INDEX user_unmatched_learning_events_by_time ON user_unmatched_learning_events (user_id, created_at);
CREATE INDEX user_unmatched_learning_events_by_entry ON user_unmatched_learning_events (user_entry_id);
CREATE INDEX user_unmatched_learning_events_by_revision ON user_unmatched_learning_events (revision_id);

-- Changes of a word's status that the learner made by hand.
CREATE TABLE study_events (
  client_event_id TEXT NOT NULL PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  word_id TEXT,
  word_key TEXT,
  book_code TEXT,
  from_status TEXT,
  to_status TEXT,
  event_type TEXT NOT NULL,
  occurred_at TIME_TEXT NOT NULL,
  metadata JSON_TEXT NOT NULL DEFAULT '{}'
);
CREATE INDEX study_events_by_time ON study_events (user_id, occurred_at);
