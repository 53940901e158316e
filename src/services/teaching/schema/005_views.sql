-- Every answer that counts, once: an own entry's answer that was merged is its official item's.
CREATE VIEW counted_answers AS
SELECT user_id, event_id, 'word' AS content_type, word_id AS content_id, direction, first_attempt_correct,
       response_time_ms, created_at
  FROM learning_events WHERE voided_at IS NULL
UNION ALL
SELECT user_id, event_id, 'phrase', phrase_id, direction, first_attempt_correct, response_time_ms, created_at
  FROM phrase_learning_events WHERE voided_at IS NULL
UNION ALL
SELECT user_id, event_id, 'unmatched', user_entry_id, direction, first_attempt_correct, response_time_ms, created_at
  FROM user_unmatched_learning_events WHERE voided_at IS NULL AND merged_at IS NULL;

-- Progress of all three kinds in one shape, without what the learner has marked as mastered.
CREATE VIEW progress_in_study AS
SELECT user_id, 'word' AS content_type, word_id AS content_id, source_user_entry_id AS user_entry_id,
       learning_stage, mastery_stage, review_correct_streak, correct_count, wrong_count, review_count,
       weakness_score, last_result, last_weak_reason, last_weak_event_at, weak_entered_at,
       first_studied_at, last_reviewed_at, next_due_at, client_state_updated_at
  FROM user_word_progress LEFT JOIN user_word_marks USING (user_id, word_id)
 WHERE is_mastered_override IS NOT 1
UNION ALL
SELECT user_id, 'phrase', phrase_id, source_user_entry_id,
       learning_stage, mastery_stage, review_correct_streak, correct_count, wrong_count, correct_count + wrong_count,
       weakness_score, last_result, NULL, NULL, NULL,
       first_studied_at, last_reviewed_at, next_due_at, client_state_updated_at
  FROM user_phrase_progress LEFT JOIN user_phrase_marks USING (user_id, phrase_id)
 WHERE is_mastered_override IS NOT 1
UNION ALL
SELECT user_id, 'unmatched', user_entry_id, user_entry_id,
       learning_stage, mastery_stage, review_correct_streak, correct_count, wrong_count, correct_count + wrong_count,
       weakness_score, last_result, NULL, NULL, NULL,
       first_studied_at, last_reviewed_at, next_due_at, client_state_updated_at
  FROM user_unmatched_word_progress LEFT JOIN user_unmatched_marks USING (user_id, user_entry_id)
 WHERE is_mastered_override IS NOT 1 AND merged_at IS NULL;

-- Each item of each assignment, with the student's progress on what the item is studied as.
CREATE VIEW assigned_item_progress AS
SELECT assignment.id AS assignment_id, assignment.student_id, item.revision_item_id,
       coalesce(w.user_id, p.user_id, u.user_id) AS user_id,
       coalesce(w.mastery_stage, p.mastery_stage, u.mastery_stage) AS mastery_stage,
       coalesce(w.day0_pass1_completed, p.day0_pass1_completed, u.day0_pass1_completed) AS day0_pass1_completed,
       coalesce(w.day0_pass2_completed, p.day0_pass2_completed, u.day0_pass2_completed) AS day0_pass2_completed,
       coalesce(w.day0_pass3_completed, p.day0_pass3_completed, u.day0_pass3_completed) AS day0_pass3_completed,
       coalesce(w.review_stage, p.review_stage, u.review_stage) AS review_stage,
       coalesce(w.relearning_step, p.relearning_step, u.relearning_step) AS relearning_step,
       coalesce(w.last_result, p.last_result, u.last_result) AS last_result,
       coalesce(w.first_studied_at, p.first_studied_at, u.first_studied_at) AS first_studied_at,
       coalesce(w.last_reviewed_at, p.last_reviewed_at, u.last_reviewed_at) AS last_reviewed_at,
       coalesce(w.actual_reviewed_at, p.actual_reviewed_at, u.actual_reviewed_at) AS actual_reviewed_at,
       coalesce(w.next_due_at, p.next_due_at, u.next_due_at) AS next_due_at,
       coalesce(w.scheduler_schema_version, p.scheduler_schema_version, u.scheduler_schema_version)
         AS scheduler_schema_version,
       coalesce(wm.is_mastered_override, pm.is_mastered_override, um.is_mastered_override, 0) AS is_mastered_override
  FROM user_wordbook_assignments AS assignment
  JOIN user_wordbook_items AS item ON item.revision_id = assignment.revision_id
  LEFT JOIN user_word_progress AS w ON w.user_id = student_id AND w.word_id = studied_word_id
  LEFT JOIN user_word_marks AS wm ON wm.user_id = student_id AND wm.word_id = studied_word_id
  LEFT JOIN user_phrase_progress AS p ON p.user_id = student_id AND p.phrase_id = studied_phrase_id
  LEFT JOIN user_phrase_marks AS pm ON pm.user_id = student_id AND pm.phrase_id = studied_phrase_id
  LEFT JOIN user_unmatched_word_progress AS u ON u.user_id = student_id AND u.user_entry_id = item.user_entry_id
  LEFT JOIN user_unmatched_marks AS um ON um.user_id = student_id AND um.user_entry_id = item.user_entry_id;

-- An own entry as its latest revision words it.
CREATE VIEW own_entry_wordings AS
SELECT entry.id AS user_entry_id, item.wordbook_id, item.revision_id, item.display_text, item.meaning_zh,
       item.lexical_type
  FROM user_vocabulary_entries AS entry
  JOIN user_wordbook_items AS item
    ON item.revision_item_id = (SELECT latest.id FROM user_wordbook_revision_items AS latest
                                  JOIN user_wordbook_revisions AS revision ON revision.id = latest.revision_id
                                 WHERE latest.user_entry_id = entry.id ORDER BY version_no DESC LIMIT 1);
