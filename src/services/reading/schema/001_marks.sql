-- The chapters that a learner has marked as read. The key is a digest: no title or text leaves the device.

CREATE TABLE article_reading_progress (
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  reading_key TEXT NOT NULL CHECK (length(reading_key) = 64 AND reading_key NOT GLOB '*[^0-9a-f]*'),
  completed_at TIME_TEXT NOT NULL,
  PRIMARY KEY (user_id, reading_key)
);
