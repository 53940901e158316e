CREATE TABLE study_daily (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  study_date DATE_TEXT NOT NULL,
  -- As the last device to report saw them.
  target_new INTEGER,
  mastered_words INTEGER NOT NULL DEFAULT 0,
  fuzzy_words INTEGER NOT NULL DEFAULT 0,
  unknown_words INTEGER NOT NULL DEFAULT 0,
  -- The most that any device reported.
  new_words INTEGER NOT NULL DEFAULT 0,
  reviewed_words INTEGER NOT NULL DEFAULT 0,
  new_phrases INTEGER NOT NULL DEFAULT 0,
  reviewed_phrases INTEGER NOT NULL DEFAULT 0,
  -- The sum of every device's increments.
  study_seconds INTEGER NOT NULL DEFAULT 0,
  total_actions INTEGER NOT NULL DEFAULT 0,
  correct_answers INTEGER NOT NULL DEFAULT 0,
  wrong_answers INTEGER NOT NULL DEFAULT 0,
  phrase_study_seconds INTEGER NOT NULL DEFAULT 0,
  phrase_total_actions INTEGER NOT NULL DEFAULT 0,
  phrase_correct_answers INTEGER NOT NULL DEFAULT 0,
  phrase_wrong_answers INTEGER NOT NULL DEFAULT 0,
  updated_at TIME_TEXT NOT NULL,
  PRIMARY KEY (user_id, study_date)
);

CREATE TABLE user_wordbook_study_time (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  study_date DATE_TEXT NOT NULL,
  wordbook_id TEXT NOT NULL REFERENCES user_wordbooks (id) ON DELETE CASCADE,
  study_seconds INTEGER NOT NULL DEFAULT 0,
  phrase_study_seconds INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (user_id, study_date, wordbook_id)
);
CREATE INDEX user_wordbook_study_time_by_wordbook ON user_wordbook_study_time (wordbook_id);

-- The increments that were counted. Never pruned: a device may resend one after any length of time.
CREATE TABLE study_daily_batches (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  batch_id TEXT NOT NULL,
  PRIMARY KEY (user_id, batch_id)
) WITHOUT ROWID;
