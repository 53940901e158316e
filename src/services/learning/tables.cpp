/*
 * Builds the declarations of the learning tables: their keys, columns, access rules and write
 * steps. The helpers build on one another, from a table that can be read, to one that takes new
 * rows, to one whose rows can change. The declarations for progress and events are made once and
 * shared by reference, while the two list functions hand out copies. The public list narrows some
 * of its copies, so the writes in records.cpp can use rights that callers do not get.
 */
#include "services/learning/tables.hpp"

#include <array>
#include <sstream>

#include "services/learning/write_rules.hpp"

namespace lumaquill::services {
namespace {

using Names = std::vector<std::string>;

// Columns that all three progress tables share. Line breaks in these lists count as spaces,
// because `names_in` splits at whitespace.
constexpr auto kSchedule = R"(learning_stage mastery_stage day0_pass1_completed day0_pass2_completed
  day0_pass3_completed review_stage review_correct_streak relearning_step lapse_count day0_lapse_count
  correct_count wrong_count weakness_score last_result last_direction first_studied_at last_reviewed_at
  actual_reviewed_at next_due_at scheduler_schema_version client_state_updated_at updated_at)";
constexpr auto kBookSource = "source_user_wordbook_id source_revision_id";
// Only the word and phrase progress tables take this; their events name the source book and
// revision but not the entry.
constexpr auto kItemSource = "source_user_entry_id source_revision_item_id";
// Leaves out `event_id`, which `events` adds as the key.
constexpr auto kAnswer =
    R"(user_id session_id mode direction pass_number first_attempt_correct question_result
  response_time_ms explored_wrong_option_ids viewed_correct_detail voided_at created_at updated_at)";
constexpr auto kMark =
    "is_favorite is_mastered_override previous_progress display_text meaning_zh updated_at";

// Order is kept and repeats are not removed, so a name given in two of a table's lists would be
// declared twice.
Names names_in(std::initializer_list<const char*> lists) {
  Names names;
  for (const auto* list : lists) {
    std::istringstream words(list);
    for (std::string name; words >> name;) names.push_back(name);
  }
  return names;
}

/// A table that the learner, their teacher and administrators can read.
TableDeclaration readable(const char* name, const char* key, const Names& other_columns) {
  TableDeclaration table{.name = name, .key = names_in({key}), .read = rule::owner_or_supervisor()};
  // The key columns go in front of the others, so callers pass only the columns outside the key.
  table.columns = table.key;
  table.columns.insert(table.columns.end(), other_columns.begin(), other_columns.end());
  return table;
}

/// One that the learner can also add to.
TableDeclaration appendable(const char* name, const char* key, const Names& other_columns) {
  auto table = readable(name, key, other_columns);
  // Taken after the key has joined the columns, so a new row may carry its key. There is no update
  // rule yet: `progress` and `choices` add one, `events` does not.
  table.writable = table.columns;
  table.insert = rule::owner();
  return table;
}

TableDeclaration progress(const char* name, const char* key, const Names& other_columns) {
  auto table = appendable(name, key, other_columns);
  table.update = rule::owner();
  // Captures the pointer, not the text. The names passed are string literals, which outlive the
  // table; a pointer into a temporary string would dangle.
  table.before_write = [name](Call& call, const Json& stored, Json& values) {
    return before_progress_write(call, name, stored, values);
  };
  return table;
}

// `item` pairs another table with the column here that refers to it, such as `words` with
// `word_id`.
TableDeclaration events(const char* name, const Names& other_columns, Embedding item) {
  auto table = appendable(name, "event_id", other_columns);
  table.embeddings = {std::move(item)};
  table.before_write = before_event_write;
  return table;
}

// Has the same rules as `progress`, but its write step drops an outdated write instead of touching
// the row.
TableDeclaration choices(const char* name, const char* key, const Names& other_columns) {
  auto table = appendable(name, key, other_columns);
  table.update = rule::owner();
  table.before_write = before_choice_write;
  return table;
}

// Works on its own copy, so the shared declaration keeps its write rules. The columns and the read
// rule stay as they were.
TableDeclaration read_only(TableDeclaration table) {
  table.writable.clear();
  table.insert.clear();
  table.update.clear();
  return table;
}

}  // namespace

const TableDeclaration& progress_table(ContentType type) {
  // The order must follow `ContentType`, whose value is the index: `word` is 0, `phrase` is 1 and
  // `unmatched` is 2. `at` throws for a value outside the array.
  static const std::array tables = {
      progress("user_word_progress", "user_id word_id",
               names_in({kSchedule, kBookSource, kItemSource, "word_key book_id status review_count",
                         "next_review_at last_weak_reason last_weak_event_at weak_entered_at"})),
      progress("user_phrase_progress", "user_id phrase_id",
               names_in({kSchedule, kBookSource, kItemSource, "last_phrase_book_id"})),
      progress("user_unmatched_word_progress", "user_id user_entry_id",
               names_in({kSchedule, "status merged_to_word_id merged_to_phrase_id merged_at"})),
  };
  return tables.at(static_cast<std::size_t>(type));
}

const TableDeclaration& event_table(ContentType type) {
  // Indexed by `ContentType` as in `progress_table`, so a new type needs an entry at the same
  // place in both arrays.
  static const std::array tables = {
      events("learning_events",
             names_in({kAnswer, kBookSource, "word_id book_id correct_option_word_id",
                       "first_clicked_option_word_id presented_distractor_word_ids"}),
             {"words", "word_id"}),
      events("phrase_learning_events",
             names_in({kAnswer, kBookSource, "phrase_id phrase_book_id correct_option_phrase_id",
                       "first_clicked_option_phrase_id"}),
             {"phrases", "phrase_id"}),
      events("user_unmatched_learning_events",
             names_in({kAnswer, "user_entry_id revision_id selected_word_id selected_user_entry_id",
                       "error_type merged_at"}),
             {"user_vocabulary_entries", "user_entry_id"}),
  };
  return tables.at(static_cast<std::size_t>(type));
}

std::vector<TableDeclaration> record_tables() {
  using enum ContentType;
  // The unmatched tables keep their write rules here, because `write_progress` and `write_event`
  // look them up in a catalogue made from this list.
  return {progress_table(word), progress_table(phrase), progress_table(unmatched),
          event_table(word),    event_table(phrase),    event_table(unmatched)};
}

// Differs from `record_tables()` in the unmatched tables, which lose their write rules, and in the
// tables it adds. Study events can be added but have no update rule, daily totals and study time
// can only be read, and marks and settings can be changed by their owner.
std::vector<TableDeclaration> public_learning_tables() {
  using enum ContentType;
  return {
      progress_table(word),
      progress_table(phrase),
      event_table(word),
      event_table(phrase),
      // These two are written through `submit_user_vocabulary_answer`.
      read_only(progress_table(unmatched)),
      read_only(event_table(unmatched)),
      appendable("study_events", "client_event_id",
                 names_in({"user_id word_id word_key book_code from_status to_status event_type",
                           "occurred_at metadata"})),
      readable("study_daily", "user_id study_date", names_in({R"(target_new mastered_words fuzzy_words
        unknown_words new_words reviewed_words new_phrases reviewed_phrases study_seconds total_actions
        correct_answers wrong_answers phrase_study_seconds phrase_total_actions phrase_correct_answers
        phrase_wrong_answers updated_at)"})),
      readable("user_wordbook_study_time", "user_id study_date wordbook_id",
               names_in({"study_seconds phrase_study_seconds"})),
      choices("user_word_marks", "user_id word_id", names_in({kMark})),
      choices("user_phrase_marks", "user_id phrase_id", names_in({kMark})),
      choices("user_unmatched_marks", "user_id user_entry_id", names_in({kMark, "progress_snapshot"})),
      choices("user_settings", "user_id", names_in({R"(daily_new_words extra_batch_size preferred_accent
        exclude_mastered speech_rate review_history_days study_font_level font_scale_version theme_key
        theme_version selected_book_code sequence_mode wordbook_prompt item_study_tab_order
        detail_read_aloud_mode home_shortcut_order updated_at)"})),
  };
}

}  // namespace lumaquill::services
