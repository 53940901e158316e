-- An invitation is addressed to an e-mail address, so that it waits for whoever holds it: a student, a learner
-- who is not one yet, or somebody who has still to register. The teacher is never told which.
CREATE TABLE addressed_invitations (
  id TEXT NOT NULL PRIMARY KEY,
  teacher_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  email TEXT NOT NULL,
  created_at TIME_TEXT NOT NULL,
  UNIQUE (email, teacher_id)
);
CREATE INDEX teacher_invitations_by_teacher ON addressed_invitations (teacher_id, created_at);

INSERT INTO addressed_invitations (id, teacher_id, email, created_at)
SELECT invitation.id, teacher_id, profiles.email, invitation.created_at
  FROM teacher_invitations AS invitation JOIN profiles ON profiles.id = student_id
 WHERE true ON CONFLICT DO NOTHING;

DROP TABLE teacher_invitations;
ALTER TABLE addressed_invitations RENAME TO teacher_invitations;
