CREATE TABLE vocabulary_test_sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  test_type TEXT NOT NULL,
  source TEXT NOT NULL DEFAULT 'lumaquill',
  status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'completed')),
  algorithm_version TEXT NOT NULL,
  -- Null: the method has not been calibrated against people.
  calibration_version TEXT,
  dataset_version TEXT NOT NULL,
  translation_version TEXT NOT NULL,
  test_form TEXT NOT NULL,
  item_count INTEGER NOT NULL,
  correct_count INTEGER,
  estimated_vocabulary_size INTEGER,
  estimate_lower INTEGER,
  estimate_upper INTEGER,
  scores_by_level JSON_TEXT,
  highest_mastered_level INTEGER,
  duration_seconds INTEGER,
  started_at TIME_TEXT NOT NULL,
  completed_at TIME_TEXT,
  created_at TIME_TEXT NOT NULL
);
CREATE INDEX vocabulary_test_sessions_by_user ON vocabulary_test_sessions (user_id, completed_at);
CREATE UNIQUE INDEX one_active_vocabulary_test ON vocabulary_test_sessions (user_id, test_type)
  WHERE status = 'active';

-- The questions asked so far; the last is the current one. Only the test's function reads them.
CREATE TABLE vocabulary_test_items (
  session_id TEXT NOT NULL REFERENCES vocabulary_test_sessions ON DELETE CASCADE,
  position INTEGER NOT NULL,
  id TEXT NOT NULL UNIQUE,
  -- The word's frequency rank, or the level of a group.
  difficulty INTEGER NOT NULL,
  -- Every word that the question uses up, as a target or for a wrong option.
  words JSON_TEXT NOT NULL,
  shown JSON_TEXT NOT NULL,
  -- Both by target: the right choice as {option, text}, and the learner's choice.
  solution JSON_TEXT NOT NULL,
  choices JSON_TEXT NOT NULL DEFAULT '{}',
  -- The time used before the clock last started, and when that was; null while it stands still.
  active_ms INTEGER NOT NULL DEFAULT 0,
  running_since TIME_TEXT,
  response_type TEXT CHECK (response_type IN ('answered', 'unknown', 'timeout')),
  correct_count INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (session_id, position)
) WITHOUT ROWID;
