-- The LiveKit server in whose rooms lessons are held. There is at most one.
CREATE TABLE classroom_server (
  id INTEGER NOT NULL PRIMARY KEY CHECK (id = 1),
  url TEXT NOT NULL,
  api_key TEXT NOT NULL,
  sealed_secret TEXT NOT NULL
);

CREATE TABLE classroom_lessons (
  id TEXT NOT NULL PRIMARY KEY,
  teacher_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  -- How many students were chosen, also after one of them has deleted their account.
  size INTEGER NOT NULL,
  started_at TIME_TEXT NOT NULL,
  teacher_seen_at TIME_TEXT NOT NULL,
  ended_at TIME_TEXT
);
CREATE INDEX classroom_lessons_by_teacher ON classroom_lessons (teacher_id, started_at);
CREATE UNIQUE INDEX classroom_open_lessons ON classroom_lessons (teacher_id) WHERE ended_at IS NULL;

CREATE TABLE classroom_seats (
  lesson_id TEXT NOT NULL REFERENCES classroom_lessons (id) ON DELETE CASCADE,
  student_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  -- Null until the student has been in the room.
  joined_at TIME_TEXT,
  PRIMARY KEY (lesson_id, student_id)
);
CREATE INDEX classroom_seats_by_student ON classroom_seats (student_id);
