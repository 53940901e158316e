-- Where a learner is in listening and in spelling. A save replaces the row, and must name its revision.
CREATE TABLE audio_training_progress (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  kind TEXT NOT NULL CHECK (kind IN ('listening', 'dictation')),
  revision INTEGER NOT NULL,
  updated_at TIME_TEXT NOT NULL,
  payload JSON_TEXT NOT NULL,
  PRIMARY KEY (user_id, kind)
);
