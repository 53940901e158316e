/*
 * Records an answer to an entry of a user's own word book and carries its progress forward.
 * `record_entry_answer` looks up the official match, writes the event, and only when that was new
 * works out the progress after it. The result goes to the entry's own record and, for a matched
 * entry, to the official item too. What is returned is read back from the tables, so a repeated
 * answer gets the current state without being counted again.
 */
#include "services/learning/entry_answers.hpp"

#include <optional>

#include "services/core/fields.hpp"
#include "services/learning/records.hpp"

namespace lumaquill::services {
namespace {

constexpr Range kLapseIncrement = {0, 1'000'000};
// The column that holds the client's time of the answer behind the stored schedule. It decides
// whether a later arrival is outdated.
constexpr auto kClock = "client_state_updated_at";

/// The official item that an entry was matched to.
struct Match {
  ContentType type;
  std::string id;
  /// "word" or "phrase", as the columns and the route spell it.
  std::string noun;
};

// The phrase is looked at first, so it wins if both ids are set.
std::optional<Match> match_of(Call& call, const std::string& entry_id) {
  const auto entry = call.db.row(
      "SELECT matched_word_id, matched_phrase_id FROM user_vocabulary_entries WHERE id = ?1", {entry_id});
  if (const auto& id = member(entry, "matched_phrase_id"); !id.is_null()) {
    return Match{ContentType::phrase, id.get<std::string>(), "phrase"};
  }
  if (const auto& id = member(entry, "matched_word_id"); !id.is_null()) {
    return Match{ContentType::word, id.get<std::string>(), "word"};
  }
  return std::nullopt;
}

// A name that is absent stays absent instead of becoming null.
Json picked(const Json& from, std::initializer_list<const char*> names) {
  auto some = Json::object();
  for (const auto* name : names) {
    if (from.contains(name)) some[name] = from[name];
  }
  return some;
}

// On a clash `more` wins. The row is taken by value, so the caller's object stays as it was.
Json with(Json row, const Json& more) {
  row.update(more);
  return row;
}

// The part of an event that the entry and the official item share; each caller adds its own ids.
// The result is derived from `first_attempt_correct`, and the time is the client's, not the
// server's.
Json event_of(const EntryAnswer& answer) {
  const Fields payload(answer.payload);
  return with(picked(answer.payload,
                     {"mode", "direction", "pass_number", "first_attempt_correct", "response_time_ms"}),
              {{"event_id", answer.event_id},
               {"session_id", answer.session_id},
               {"question_result", payload.boolean("first_attempt_correct") ? "correct" : "wrong"},
               {"created_at", payload.time("event_created_at")}});
}

// Counters are left out on purpose of the list, so totals sent by a client never replace the
// stored ones; `progress_after` adds them up itself.
Json schedule_in(const Json& progress) {
  return picked(progress,
                {"learning_stage", "mastery_stage", "day0_pass1_completed", "day0_pass2_completed",
                 "day0_pass3_completed", "review_stage", "review_correct_streak", "relearning_step",
                 "weakness_score", "first_studied_at", "last_reviewed_at", "actual_reviewed_at",
                 "next_due_at", "scheduler_schema_version", "last_result", "last_direction", kClock});
}

/// Every answer is counted, but only the latest one decides the schedule.
Json progress_after(const Json& before, const Fields& payload) {
  const auto sent = payload.object("progress");
  const bool correct = payload.boolean("first_attempt_correct");
  const Json time = sent.has("updated_at") ? sent.time("updated_at") : payload.time("event_created_at");
  // An equal time is not outdated, so the answer that arrives last wins a tie. If 10:05 is stored
  // and an answer from 10:00 arrives, the stage and `last_result` stay, yet its right or wrong is
  // still added below.
  const bool outdated = !before.is_null() && time < before[kClock];
  auto after =
      outdated ? schedule_in(before)
               : with(schedule_in(sent.json()), {{kClock, time},
                                                 {"last_result", correct ? "correct" : "wrong"},
                                                 {"last_direction", member(payload.json(), "direction")}});

  // Counts from the stored value, or from 0 without a record. With 4 right and 2 wrong stored, a
  // right answer gives 5 and 2.
  const auto add = [&](const char* column, std::int64_t amount) {
    after[column] = amount + (before.is_null() ? 0 : before[column].get<std::int64_t>());
  };
  const auto increment = [&](const char* name) {
    return sent.has(name) ? sent.integer(name, kLapseIncrement) : 0;
  };
  add("correct_count", correct ? 1 : 0);
  add("wrong_count", correct ? 0 : 1);
  add("lapse_count", increment("lapse_increment"));
  add("day0_lapse_count", increment("day0_lapse_increment"));
  return after;
}

/// The older three-state mirror of the stage.
const char* status_of(const Json& progress) {
  // Any other stage, and a missing one, reads as "unknown".
  const auto& stage = member(progress, "mastery_stage");
  if (stage == "mastered") return "mastered";
  return stage == "consolidating" ? "fuzzy" : "unknown";
}

// `progress` is a copy, so the columns added here do not reach the entry's own record.
void write_official(Call& call, const std::string& user_id, const Match& match, const EntryAnswer& answer,
                    Json progress) {
  const auto id_column = match.noun + "_id";
  progress[id_column] = match.id;
  // Only words get these columns. The review count is the sum of the totals just worked out, so 5
  // right and 2 wrong give 7.
  if (match.type == ContentType::word) {
    progress["word_key"] = call.db.value("SELECT normalized_lemma FROM words WHERE id = ?1", {match.id});
    progress["status"] = status_of(progress);
    progress["review_count"] =
        progress["correct_count"].get<std::int64_t>() + progress["wrong_count"].get<std::int64_t>();
  }
  write_progress(call, user_id, match.type, std::move(progress));
  write_event(call, user_id, match.type,
              with(event_of(answer), {{id_column, match.id}, {"source_revision_id", answer.revision_id}}));
}

void apply_answer(Call& call, const std::string& user_id, const std::optional<Match>& match,
                  const EntryAnswer& answer) {
  auto before = match ? read_progress(call, user_id, match->type, match->id) : Json();
  // Without an official record the entry's own history is the start, so the first answer after a
  // match carries the earlier counts over. Once there is an official record, it leads.
  if (before.is_null()) before = read_progress(call, user_id, ContentType::unmatched, answer.entry_id);
  const auto after = progress_after(before, Fields(answer.payload));

  // The entry's own record is kept in step even after a match, and then also names the item it was
  // merged into.
  auto own = with(after, {{"user_entry_id", answer.entry_id}, {"status", status_of(after)}});
  if (match) {
    own["merged_to_" + match->noun + "_id"] = match->id;
    own["merged_at"] = call.now_iso();
    write_official(call, user_id, *match, answer, after);
  }
  write_progress(call, user_id, ContentType::unmatched, std::move(own));
}

}  // namespace

Json record_entry_answer(Call& call, const std::string& user_id, const EntryAnswer& answer) {
  const auto match = match_of(call, answer.entry_id);
  // The event is always filed under the entry, whether or not it is matched. `write_official`
  // files a second one under the official item.
  auto event =
      with(event_of(answer), {{"user_entry_id", answer.entry_id}, {"revision_id", answer.revision_id}});
  event.update(picked(answer.payload, {"selected_word_id", "selected_user_entry_id", "error_type"}));
  if (match) event["merged_at"] = call.now_iso();
  // A repeated event must not get to `apply_answer`, which would add to the counters again.
  if (write_event(call, user_id, ContentType::unmatched, std::move(event))) {
    apply_answer(call, user_id, match, answer);
  }

  // A match alone is not enough for the official route; there must be progress to show. An answer
  // first sent before the match and repeated after it may find none, and then gets the entry's
  // own.
  if (auto official = match ? read_progress(call, user_id, match->type, match->id) : Json();
      !official.is_null()) {
    return {
        {"route", "official_" + match->noun}, {"target_id", match->id}, {"progress", std::move(official)}};
  }
  return {{"route", "unmatched"},
          {"target_id", nullptr},
          {"progress", read_progress(call, user_id, ContentType::unmatched, answer.entry_id)}};
}

}  // namespace lumaquill::services
