-- A question's distractors are chosen from the earlier answers about its word.
CREATE INDEX learning_events_by_word ON learning_events (user_id, word_id);
