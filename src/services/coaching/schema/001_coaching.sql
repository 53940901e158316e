-- Where a teacher and a student are in a list of words. What the student has learnt is not here: that is in
-- the student's own progress, events and days, and stays when a session or its teacher goes.
CREATE TABLE coaching_sessions (
  id TEXT NOT NULL PRIMARY KEY,
  teacher_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  student_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  book_id TEXT NOT NULL,
  word_ids JSON_TEXT NOT NULL,
  status TEXT NOT NULL CHECK (status IN ('active', 'finished', 'replaced')),
  state JSON_TEXT NOT NULL,
  created_at TIME_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL
);
CREATE UNIQUE INDEX coaching_sessions_active ON coaching_sessions (teacher_id, student_id, book_id)
  WHERE status = 'active';
CREATE INDEX coaching_sessions_by_teacher ON coaching_sessions (teacher_id);
CREATE INDEX coaching_sessions_by_student ON coaching_sessions (student_id);

-- The marks that were carried out, so that one that is sent again cannot undo a later one.
CREATE TABLE coaching_operations (
  teacher_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  operation_id TEXT NOT NULL,
  request_sha256 TEXT NOT NULL,
  PRIMARY KEY (teacher_id, operation_id)
) WITHOUT ROWID;
