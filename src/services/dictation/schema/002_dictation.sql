-- The answers are open once `opened_at` is set or `scheduled_open_at` has passed.
CREATE TABLE dictation_papers (
  id TEXT NOT NULL PRIMARY KEY,
  owner_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  source_revision_id TEXT REFERENCES user_wordbook_revisions (id) ON DELETE CASCADE,
  title TEXT NOT NULL,
  direction TEXT NOT NULL CHECK (direction IN ('en_to_zh', 'zh_to_en')),
  item_count INTEGER NOT NULL,
  answer_policy TEXT NOT NULL DEFAULT 'manual' CHECK (answer_policy IN ('immediate', 'scheduled', 'manual')),
  scheduled_open_at TIME_TEXT,
  opened_at TIME_TEXT,
  status TEXT NOT NULL DEFAULT 'active',
  created_at TIME_TEXT NOT NULL
);
CREATE INDEX dictation_papers_by_owner ON dictation_papers (owner_id, created_at);
CREATE INDEX dictation_papers_by_revision ON dictation_papers (source_revision_id);

-- The texts as they were printed. Later corrections of the word do not change them.
CREATE TABLE dictation_paper_items (
  id TEXT NOT NULL PRIMARY KEY,
  paper_id TEXT NOT NULL REFERENCES dictation_papers (id) ON DELETE CASCADE,
  sort_order INTEGER NOT NULL,
  word_id TEXT,
  user_entry_id TEXT REFERENCES user_vocabulary_entries (id) ON DELETE SET NULL,
  prompt_text TEXT NOT NULL,
  answer_text TEXT NOT NULL,
  meaning_snapshot TEXT NOT NULL,
  UNIQUE (paper_id, sort_order)
);
CREATE INDEX dictation_paper_items_by_entry ON dictation_paper_items (user_entry_id);

-- Only the digest is kept, so a copy of the database opens no answer page. Revoking removes the row.
CREATE TABLE dictation_access_tokens (
  token_hash TEXT NOT NULL PRIMARY KEY,
  paper_id TEXT NOT NULL REFERENCES dictation_papers (id) ON DELETE CASCADE,
  expires_at TIME_TEXT
);
CREATE INDEX dictation_access_tokens_by_paper ON dictation_access_tokens (paper_id);

CREATE TABLE dictation_assignments (
  id TEXT NOT NULL PRIMARY KEY,
  paper_id TEXT NOT NULL REFERENCES dictation_papers (id) ON DELETE CASCADE,
  teacher_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  student_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  status TEXT NOT NULL CHECK (status IN ('assigned', 'opened', 'completed', 'cancelled')),
  due_at TIME_TEXT,
  created_at TIME_TEXT NOT NULL,
  UNIQUE (paper_id, student_id)
);
CREATE INDEX dictation_assignments_by_student ON dictation_assignments (student_id, created_at);
CREATE INDEX dictation_assignments_by_teacher ON dictation_assignments (teacher_id);

-- A skipped one has no counts and no marks, and may still be submitted. A submitted one never changes.
CREATE TABLE dictation_assessments (
  id TEXT NOT NULL PRIMARY KEY,
  paper_id TEXT NOT NULL REFERENCES dictation_papers (id) ON DELETE CASCADE,
  student_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  status TEXT NOT NULL CHECK (status IN ('skipped', 'submitted')),
  correct_count INTEGER,
  wrong_count INTEGER,
  score_percent REAL,
  submitted_at TIME_TEXT,
  UNIQUE (paper_id, student_id)
);
CREATE INDEX dictation_assessments_by_student ON dictation_assessments (student_id);

-- The items that were written wrongly. Every other item of a submitted assessment was right.
CREATE TABLE dictation_mistakes (
  assessment_id TEXT NOT NULL REFERENCES dictation_assessments (id) ON DELETE CASCADE,
  paper_item_id TEXT NOT NULL REFERENCES dictation_paper_items (id) ON DELETE CASCADE,
  error_type TEXT NOT NULL,
  PRIMARY KEY (assessment_id, paper_item_id)
);
CREATE INDEX dictation_mistakes_by_item ON dictation_mistakes (paper_item_id);
