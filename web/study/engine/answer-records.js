// What an answer leaves behind besides the progress record: its event, and its share of the day's counters.
import { unique } from '../../lib/values.js';
import { entityTypeOf } from '../../lib/entities.js';
import { randomSuffix } from './random.js';

/** @import { AnswerOptions } from './answer.js' */

const MAX_DISTRACTORS = 3;

export const EVENT_TABLES = {
  word: 'learning_events',
  phrase: 'phrase_learning_events',
  unmatched: 'user_unmatched_learning_events',
};

/**
 * @param {QueueItem} item
 * @param {string} sessionId
 * @param {AnswerOptions & { now: number }} answer
 * @returns {LearningEvent}
 */
export function learningEvent(item, sessionId, answer) {
  const correct = Boolean(answer.firstAttemptCorrect);
  const time = new Date(answer.now).toISOString();
  return {
    event_id: answer.eventId ?? `event-${answer.now}-${randomSuffix()}`,
    user_id: answer.userId ?? null,
    session_id: sessionId,
    mode: item.mode,
    direction: item.direction,
    pass_number: item.passNumber ?? null,
    ...typedFields(item, answer),
    first_attempt_correct: correct,
    question_result: correct ? 'correct' : 'wrong',
    response_time_ms: Math.max(0, Math.round(Number(answer.responseTimeMs) || 0)),
    explored_wrong_option_ids: [],
    created_at: time,
    updated_at: time,
  };
}

/**
 * @param {QueueItem} item
 * @param {AnswerOptions} answer
 * @returns {Partial<LearningEvent>}
 */
function typedFields({ contentType, contentId: id, bookId, phraseBookId, revisionId }, answer) {
  const clicked =
    answer.firstClickedOptionEntityId ??
    answer.firstClickedOptionId ??
    answer.firstClickedContentId ??
    answer.firstClickedOptionWordId ??
    answer.firstClickedOptionPhraseId ??
    null;

  if (contentType === 'word') {
    const distractors = unique(answer.presentedDistractorWordIds ?? []).filter(
      (other) => other && other !== id,
    );
    return {
      word_id: id,
      book_id: bookId,
      correct_option_word_id: id,
      first_clicked_option_word_id: clicked,
      presented_distractor_word_ids: distractors.slice(0, MAX_DISTRACTORS),
    };
  }
  if (contentType === 'phrase') {
    return {
      phrase_id: id,
      phrase_book_id: phraseBookId,
      correct_option_phrase_id: id,
      first_clicked_option_phrase_id: clicked,
    };
  }

  const clickedType = entityTypeOf({ entityType: answer.firstClickedOptionEntityType }, 'unmatched');
  if (clickedType === 'phrase') throw new Error('未匹配词选项类型无效');
  return {
    user_entry_id: id,
    revision_id: revisionId,
    selected_word_id: clickedType === 'word' ? clicked : null,
    selected_user_entry_id: clickedType === 'unmatched' ? clicked : null,
  };
}

/**
 * @param {Pick<QueueItem, 'contentType' | 'contentId' | 'mode'>} item
 * @param {{ correct: boolean, wasStudied: boolean }} answer
 */
export function dailyDelta({ contentType, contentId, mode }, { correct, wasStudied }) {
  const newItems = wasStudied ? 0 : 1;
  const reviewedItemId = mode === 'review' || mode === 'weak' ? contentId : null;
  return {
    contentType,
    newItems,
    newWords: contentType === 'word' ? newItems : 0,
    newPhrases: contentType === 'phrase' ? newItems : 0,
    newUnmatched: contentType === 'unmatched' ? newItems : 0,
    reviewedItemId,
    reviewedWordId: contentType === 'word' ? reviewedItemId : null,
    reviewedPhraseId: contentType === 'phrase' ? reviewedItemId : null,
    reviewedUnmatchedEntryId: contentType === 'unmatched' ? reviewedItemId : null,
    totalActions: 1,
    correctAnswers: correct ? 1 : 0,
    wrongAnswers: correct ? 0 : 1,
  };
}
