CREATE TABLE profiles (
  id TEXT NOT NULL PRIMARY KEY REFERENCES accounts (id) ON DELETE CASCADE,
  email TEXT NOT NULL,
  display_name TEXT NOT NULL CHECK (length(display_name) <= 30),
  avatar_url TEXT,
  role TEXT NOT NULL DEFAULT 'user' CHECK (role IN ('user', 'student', 'teacher', 'admin')),
  created_at TIME_TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL
);

-- A row says that the cross-border notice was accepted too: there is no consent without it.
CREATE TABLE legal_consents (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  terms_version TEXT NOT NULL,
  privacy_version TEXT NOT NULL,
  accepted_at TIME_TEXT NOT NULL,
  PRIMARY KEY (user_id, terms_version, privacy_version)
);

CREATE TABLE teacher_student_assignments (
  student_id TEXT NOT NULL PRIMARY KEY REFERENCES accounts (id) ON DELETE CASCADE,
  teacher_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  assigned_by TEXT REFERENCES accounts (id) ON DELETE SET NULL,
  assigned_at TIME_TEXT NOT NULL
);
CREATE INDEX teacher_student_assignments_by_teacher ON teacher_student_assignments (teacher_id);

-- A link outlasts a change of role, but grants nothing while either side has the wrong one.
CREATE VIEW active_teaching_links AS
SELECT teacher_id, student_id
FROM teacher_student_assignments
JOIN profiles AS teacher ON teacher.id = teacher_id AND teacher.role IN ('teacher', 'admin')
JOIN profiles AS student ON student.id = student_id AND student.role = 'student';

-- Open invitations only: an answer removes the row.
CREATE TABLE teacher_invitations (
  id TEXT NOT NULL PRIMARY KEY,
  teacher_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  student_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  created_at TIME_TEXT NOT NULL,
  UNIQUE (student_id, teacher_id)
);

CREATE TABLE user_custom_ai_access (
  user_id TEXT NOT NULL PRIMARY KEY REFERENCES accounts (id) ON DELETE CASCADE,
  granted_by TEXT REFERENCES accounts (id) ON DELETE SET NULL,
  granted_at TIME_TEXT NOT NULL
);

-- An account that is gone from the database while some of its files are still on the disk.
CREATE TABLE account_deletions (
  id TEXT NOT NULL PRIMARY KEY,
  deleted_account TEXT NOT NULL UNIQUE,
  created_at TIME_TEXT NOT NULL
);
