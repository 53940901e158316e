-- Only facts are stored: a round, its items and the answers given in it. Whether an item has passed is worked
-- out when it is read, so it cannot depend on the order in which answers and marks arrive.

CREATE TABLE book_review_rounds (
  id TEXT NOT NULL PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES accounts (id) ON DELETE CASCADE,
  scope_key TEXT NOT NULL,
  -- When the scope is a revision of somebody's own word book.
  revision_id TEXT REFERENCES user_wordbook_revisions (id) ON DELETE CASCADE,
  book_title TEXT NOT NULL,
  is_current BOOLEAN NOT NULL DEFAULT 1,
  started_at TIME_TEXT NOT NULL
);
CREATE INDEX book_review_rounds_by_scope ON book_review_rounds (user_id, scope_key);
CREATE UNIQUE INDEX book_review_rounds_current ON book_review_rounds (user_id, scope_key) WHERE is_current;
CREATE INDEX book_review_rounds_by_revision ON book_review_rounds (revision_id) WHERE revision_id IS NOT NULL;

-- An item that leaves the book keeps its row and its answers, in case it comes back.
CREATE TABLE book_review_items (
  round_id TEXT NOT NULL REFERENCES book_review_rounds (id) ON DELETE CASCADE,
  content_key TEXT NOT NULL,
  content_id TEXT NOT NULL,
  source_order INTEGER NOT NULL,
  is_present BOOLEAN NOT NULL DEFAULT 1,
  PRIMARY KEY (round_id, content_key)
) WITHOUT ROWID;
CREATE INDEX book_review_items_in_order ON book_review_items (round_id, source_order, content_key);

CREATE TABLE book_review_answers (
  round_id TEXT NOT NULL,
  content_key TEXT NOT NULL,
  event_id TEXT NOT NULL,
  correct BOOLEAN NOT NULL,
  occurred_at TIME_TEXT NOT NULL,
  PRIMARY KEY (round_id, content_key, event_id),
  FOREIGN KEY (round_id, content_key) REFERENCES book_review_items ON DELETE CASCADE
) WITHOUT ROWID;

CREATE INDEX phrase_learning_events_by_phrase ON phrase_learning_events (user_id, phrase_id);

-- Each item with its answers in time order: those of the round, and its first ordinary review since the round
-- began. The unary pluses keep the planner on the indexes by item rather than those by time.
CREATE VIEW book_review_histories AS
SELECT round.user_id, item.round_id, item.content_key, item.source_order, item.is_present,
  coalesce(
    (SELECT is_mastered_override FROM user_word_marks WHERE user_id = round.user_id AND word_id = item.content_id),
    (SELECT is_mastered_override FROM user_phrase_marks WHERE user_id = round.user_id AND phrase_id = item.content_id),
    (SELECT is_mastered_override FROM user_unmatched_marks
     WHERE user_id = round.user_id AND user_entry_id = item.content_id),
    0) AS excluded,
  (SELECT json_group_array(json_object('event_id', event_id, 'source', source, 'occurred_at', occurred_at,
                                       'correct', json(iif(correct, 'true', 'false'))))
   FROM (
     SELECT event_id, 'book' AS source, occurred_at, correct FROM book_review_answers
     WHERE round_id = item.round_id AND content_key = item.content_key
     UNION ALL
     SELECT * FROM (
       SELECT event_id, 'normal', created_at, first_attempt_correct FROM (
         SELECT event_id, created_at, first_attempt_correct, mode, voided_at FROM learning_events
         WHERE user_id = round.user_id AND word_id = item.content_id
         UNION ALL
         SELECT event_id, created_at, first_attempt_correct, mode, voided_at FROM phrase_learning_events
         WHERE user_id = round.user_id AND phrase_id = item.content_id
         UNION ALL
         SELECT event_id, created_at, first_attempt_correct, mode, voided_at FROM user_unmatched_learning_events
         WHERE +user_id = round.user_id AND user_entry_id = item.content_id)
       WHERE mode = 'review' AND voided_at IS NULL AND +created_at >= round.started_at
       ORDER BY +created_at, event_id LIMIT 1)
     ORDER BY occurred_at, event_id, source)) AS events
FROM book_review_items AS item JOIN book_review_rounds AS round ON round.id = item.round_id;

-- `results` spells an item's answers as ones and zeros. It passes with a first 1, or with three in a row. Study
-- days depend on the device's time zone, so the page fills those in.
CREATE VIEW book_review_item_states AS
SELECT user_id, round_id, content_key, source_order, is_present,
  excluded AS "excluded:bool",
  results LIKE '1%' OR results LIKE '%111%' AS "completed:bool",
  results LIKE '0%' AS "needs_relearn:bool",
  CASE WHEN results LIKE '1%' THEN 1 WHEN results LIKE '%111%' THEN 3
       ELSE length(results) - length(rtrim(results, '1')) END AS correct_streak,
  json_extract(events, '$[#-1].occurred_at') AS last_attempt_at,
  json_extract(events, '$[#-1].correct') AS "last_correct:bool",
  events AS "answer_events:json",
  0 AS "carried_completed:bool",
  NULL AS completed_on, NULL AS last_attempt_on, NULL AS due_on
FROM (
  SELECT *, (SELECT coalesce(group_concat(json_extract(value, '$.correct'), ''), '') FROM json_each(events)) AS results
  FROM book_review_histories);
