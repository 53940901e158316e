#include <algorithm>
#include <optional>

#include "services/dictation/papers.hpp"
#include "services/learning/records.hpp"

namespace lumaquill::services::dictation {
namespace {

// As in the page's scheduler.
constexpr double kWeaknessThreshold = 3;
constexpr double kWrongAnswerPoints = 2;

struct Target {
  ContentType type;
  const char* key_column;
  std::string id;
};

/// The record in which the caller's learning of an entry goes on: that of its official match, unless they
/// have only ever studied the entry itself.
Target target_of_entry(Call& call, const std::string& entry_id) {
  const Target own{ContentType::unmatched, "user_entry_id", entry_id};
  const auto entry = call.db.row("SELECT * FROM user_vocabulary_entries WHERE id = ?1", {entry_id});
  std::optional<Target> match;
  if (const auto& id = entry["matched_word_id"]; !id.is_null()) {
    match = Target{ContentType::word, "word_id", id.get<std::string>()};
  }
  if (const auto& id = entry["matched_phrase_id"]; !id.is_null()) {
    match = Target{ContentType::phrase, "phrase_id", id.get<std::string>()};
  }
  const auto has_record = [&](const Target& target) {
    return !read_progress(call, call.caller.id, target.type, target.id).is_null();
  };
  return match && (has_record(*match) || !has_record(own)) ? *match : own;
}

/// Devices take a record only when its state is newer than theirs, and theirs may have a clock that runs
/// ahead.
std::string next_state_clock(const Call& call, const Json& before) {
  if (before.is_null()) return call.now_iso();
  const auto last = parse_iso(before["client_state_updated_at"].get<std::string>()).value();
  return to_iso(std::max(call.now, last + std::chrono::milliseconds(1)));
}

void weaken(Call& call, const Target& target, const Json& direction) {
  const auto before = read_progress(call, call.caller.id, target.type, target.id);
  const auto was = [&]<typename T>(const char* column, T unstudied) {
    return before.is_null() ? unstudied : before[column].get<T>();
  };
  const double weakness = was("weakness_score", 0.0);
  Json row = {{target.key_column, target.id},
              {"weakness_score", std::max(kWeaknessThreshold, weakness + kWrongAnswerPoints)},
              {"wrong_count", was("wrong_count", 0) + 1},
              {"review_correct_streak", 0},
              {"last_result", "wrong"},
              {"last_direction", direction},
              {"client_state_updated_at", next_state_clock(call, before)}};
  const bool was_mastered = member(before, "mastery_stage") == "mastered";
  if (was_mastered) row["mastery_stage"] = "consolidating";
  if (was_mastered && target.type != ContentType::phrase) row["status"] = "fuzzy";

  if (target.type == ContentType::word) {
    row["word_key"] = call.db.value("SELECT normalized_lemma FROM words WHERE id = ?1", {target.id});
    if (row["word_key"].is_null()) row.erase("word_key");
    row["review_count"] = was("review_count", 0) + 1;
    row["last_weak_reason"] = "默写答错";
    row["last_weak_event_at"] = call.now_iso();
    if (weakness < kWeaknessThreshold) row["weak_entered_at"] = call.now_iso();
  }
  write_progress(call, call.caller.id, target.type, std::move(row));
}

}  // namespace

void record_weak_word(Call& call, const Json& item, const Json& direction) {
  // An item has neither id once its entry's book was deleted.
  if (const auto& id = item["word_id"]; !id.is_null()) {
    weaken(call, {ContentType::word, "word_id", id.get<std::string>()}, direction);
  } else if (const auto& entry_id = item["user_entry_id"]; !entry_id.is_null()) {
    weaken(call, target_of_entry(call, entry_id.get<std::string>()), direction);
  }
}

}  // namespace lumaquill::services::dictation
