CREATE TABLE learning_tasks (
  id TEXT NOT NULL PRIMARY KEY,
  student_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  teacher_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  book_id TEXT NOT NULL,
  daily_new_words INTEGER NOT NULL CHECK (daily_new_words BETWEEN 1 AND 1000),
  review_mode TEXT NOT NULL DEFAULT 'auto' CHECK (review_mode = 'auto'),
  start_date DATE_TEXT NOT NULL,
  due_date DATE_TEXT NOT NULL,
  note TEXT NOT NULL DEFAULT '' CHECK (length(note) <= 500),
  status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'completed', 'expired', 'cancelled')),
  created_at TIME_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL
);
CREATE INDEX learning_tasks_by_student ON learning_tasks (student_id, created_at);
CREATE UNIQUE INDEX learning_tasks_one_active ON learning_tasks (student_id) WHERE status = 'active';

CREATE TABLE report_teacher_notes (
  student_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  teacher_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  report_type TEXT NOT NULL CHECK (report_type IN ('daily', 'weekly')),
  period_start DATE_TEXT NOT NULL,
  period_end DATE_TEXT NOT NULL CHECK (period_end >= period_start),
  teacher_comment TEXT NOT NULL DEFAULT '',
  next_period_plan TEXT NOT NULL DEFAULT '',
  updated_at TIME_TEXT NOT NULL,
  PRIMARY KEY (student_id, teacher_id, report_type, period_start, period_end),
  CHECK (max(length(teacher_comment), length(next_period_plan)) <= iif(report_type = 'daily', 1000, 1500))
);
