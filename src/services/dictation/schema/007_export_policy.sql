-- Which official books may be made into dictation papers and word lists. Without the row every book may.
CREATE TABLE dictation_export_policy (
  id INTEGER NOT NULL PRIMARY KEY CHECK (id = 1),
  allow_all_books INTEGER NOT NULL,
  allowed_book_keys TEXT NOT NULL,
  updated_at TIME_TEXT NOT NULL
);
