// Local records as the server's rows.
import { progressClock, progressIdentity } from '../../lib/progress-keys.js';
import { FONT_SCALE_VERSION } from '../../lib/settings.js';
import { masteryChangedAt } from '../pending.js';

/** @import { Row } from '../../backend/client/index.js' */

const DEFAULT_DAILY_NEW = 30;
const MAX_DISPLAY_LENGTH = { word: 300, phrase: 500, unmatched: 300 };
const MAX_MEANING_LENGTH = 3000;

/** @param {number | null | undefined} time */
const iso = (time) => (time ? new Date(time).toISOString() : null);

/** @param {unknown} value */
const whole = (value) => Math.max(0, Math.round(Number(value) || 0));

/**
 * Null for a record that has no row: one without an id, and an own entry's, which travels with its answers.
 * @param {Pick<SyncContext, 'app' | 'engine'>} context
 * @param {string} key
 * @returns {Row | null}
 */
export function toCloudProgressRow({ app, engine }, key) {
  const record = app.state.progress[key];
  const item = record && progressIdentity(key, record);
  if (!item || item.contentType === 'unmatched') return null;

  const clock = iso(progressClock(record) || Date.now());
  const shared = {
    ...scheduleColumns(engine, record),
    source_user_entry_id: record.userEntryId || null,
    source_user_wordbook_id: record.userWordbookId || null,
    source_revision_id: record.revisionId || null,
    source_revision_item_id: record.revisionItemId || null,
    lapse_count: whole(record.lapseCount),
    day0_lapse_count: whole(record.day0LapseCount),
    last_result: record.lastResult ?? null,
    last_direction: record.lastDirection ?? null,
    correct_count: whole(record.correctCount ?? whole(record.reviewCount) - whole(record.wrongCount)),
    wrong_count: whole(record.wrongCount),
    client_state_updated_at: clock,
    updated_at: clock,
  };
  if (item.contentType === 'phrase') {
    return { ...shared, phrase_id: item.id, last_phrase_book_id: record.phraseBookId || null };
  }
  return {
    ...shared,
    word_id: item.id,
    word_key: (record.wordKey ?? '').trim().toLowerCase(),
    book_id: record.bookId || null,
    status: record.status || 'unknown',
    review_count: whole(record.reviewCount),
    next_review_at: shared.next_due_at,
    last_weak_reason: record.lastWeakReason || null,
    last_weak_event_at: iso(record.lastWeakEventAt),
    weak_entered_at: iso(record.weakEnteredAt),
  };
}

/**
 * @param {SyncContext['engine']} engine
 * @param {ProgressRecord} record
 */
function scheduleColumns(engine, record) {
  return {
    learning_stage: record.learningStage || 'new',
    mastery_stage: record.masteryStage || engine.deriveMasteryStage(record),
    day0_pass1_completed: Boolean(record.day0Pass1Completed),
    day0_pass2_completed: Boolean(record.day0Pass2Completed),
    day0_pass3_completed: Boolean(record.day0Pass3Completed),
    review_stage: whole(record.reviewStage),
    review_correct_streak: whole(record.reviewCorrectStreak),
    relearning_step: whole(record.relearningStep),
    weakness_score: Number(record.weaknessScore) || 0,
    first_studied_at: iso(record.firstStudied),
    last_reviewed_at: iso(record.lastReviewed),
    actual_reviewed_at: iso(record.actualReviewedAt),
    next_due_at: iso(record.nextDue || record.nextReview),
    scheduler_schema_version: engine.SCHEDULER_SCHEMA_VERSION,
  };
}

/**
 * An answer about a word or a phrase. Rows of one request must all have the same columns.
 * @param {LearningEvent} event
 * @returns {Row}
 */
export function learningEventRow(event) {
  const optional = { viewed_correct_detail: false, source_user_wordbook_id: null, source_revision_id: null };
  const columns = Object.entries(event).filter(
    ([name, value]) => !name.startsWith('_') && value !== undefined,
  );
  return { ...optional, ...Object.fromEntries(columns) };
}

/**
 * An answer about an own entry, as `submitUserVocabularyAnswer` takes it.
 * @param {SyncContext['engine']} engine
 * @param {LearningEvent} event
 * @param {ProgressRecord | undefined} current the entry's record, for an event that has no snapshot
 */
export function entryAnswer(engine, event, current) {
  const record = engine.normalizeProgress(event._progress_snapshot ?? current);
  const before = event._previous_progress;
  const createdAt = event.created_at || iso(Date.now());
  const progress = {
    ...scheduleColumns(engine, record),
    status: record.status || 'unknown',
    lapse_increment: whole(record.lapseCount - whole(before?.lapseCount)),
    day0_lapse_increment: whole(record.day0LapseCount - whole(before?.day0LapseCount)),
    updated_at: iso(progressClock(record)) ?? createdAt,
  };
  return {
    eventId: event.event_id,
    entryId: event.user_entry_id ?? '',
    sessionId: event.session_id,
    revisionId: event.revision_id ?? event.source_revision_id,
    payload: {
      mode: event.mode,
      direction: event.direction,
      pass_number: event.pass_number ?? null,
      selected_word_id: event.selected_word_id ?? null,
      selected_user_entry_id: event.selected_user_entry_id ?? null,
      first_attempt_correct: event.first_attempt_correct,
      response_time_ms: whole(event.response_time_ms),
      error_type: event.error_type ?? null,
      event_created_at: createdAt,
      progress,
    },
  };
}

/**
 * Null for a mark that carries no change of mastery.
 * @param {{ type: ContentType, idColumn: string, id: string }} item
 * @param {ContentMark | undefined} mark
 * @returns {Row | null}
 */
export function contentMarkCloudRow({ type, idColumn, id }, mark) {
  if (!mark || !masteryChangedAt(mark)) return null;
  return {
    [idColumn]: id,
    is_favorite: mark.legacyFavorite ?? (mark.favoriteStorage !== 'r2' && Boolean(mark.isFavorite)),
    is_mastered_override: Boolean(mark.isMasteredOverride),
    previous_progress: mark.previousProgress ?? null,
    ...(type === 'unmatched' && { progress_snapshot: mark.progressSnapshot ?? null }),
    display_text: shortened(mark.displayText, MAX_DISPLAY_LENGTH[type]),
    meaning_zh: shortened(mark.meaningZh, MAX_MEANING_LENGTH),
    updated_at: iso(masteryChangedAt(mark)),
  };
}

/**
 * By whole characters: the server refuses half of a surrogate pair.
 * @param {string | undefined} text
 * @param {number} length
 */
function shortened(text, length) {
  return [...(text ?? '')].slice(0, length).join('');
}

/**
 * @param {AppState} state
 * @returns {Row}
 */
export function settingsRow({ settings, pendingSync }) {
  return {
    daily_new_words: whole(settings.dailyNew),
    extra_batch_size: whole(settings.extraBatch),
    preferred_accent: settings.accent === 'en-GB' ? 'uk' : 'us',
    exclude_mastered: settings.excludeMastered,
    speech_rate: settings.rate,
    review_history_days: settings.reviewHistoryDays || null,
    study_font_level: settings.studyFontLevel,
    font_scale_version: FONT_SCALE_VERSION,
    theme_key: settings.themeKey,
    theme_version: 1,
    selected_book_code: settings.selectedBookCode,
    sequence_mode: settings.sequenceMode,
    wordbook_prompt: settings.wordbookPrompt,
    item_study_tab_order: settings.itemStudyTabOrder,
    detail_read_aloud_mode: settings.detailReadAloudMode,
    home_shortcut_order: settings.homeShortcutOrder,
    updated_at: iso(settings.updatedAt || pendingSync.settingsDirty),
  };
}

/** @param {AppState} state */
export function usualDailyTarget({ settings }) {
  return settings.dailyNew || DEFAULT_DAILY_NEW;
}

/**
 * @param {SyncContext} context
 * @param {string} day
 * @returns {Row}
 */
export function daySnapshot({ app, days }, day) {
  const { state, progress } = app;
  const daily = app.plan.dailyRecord(day);
  const words = progress.progressSummary(
    progress.entries().filter(({ contentType }) => contentType === 'word'),
  );
  const counters = [...days.SUMMED_COUNTERS, ...days.ITEM_COUNTS].map(([name, column]) => [
    column,
    daily[name],
  ]);
  return {
    study_date: day,
    target_new: state.dailyPlans[day] || usualDailyTarget(state),
    mastered_words: words.mastered,
    fuzzy_words: words.consolidating,
    unknown_words: words.learning,
    ...Object.fromEntries(counters),
    updated_at: iso(daily.updatedAt || state.pendingSync.daily[day] || Date.now()),
  };
}
