/*
 * Saves a user's audio training progress, one payload for listening and one for dictation, and
 * declares the table for its owner to read. A save names the revision it started from and is
 * refused when another save came first. The accepted one replaces the row and raises the revision
 * by one.
 */
#include <limits>

#include "services/practice/practice.hpp"

namespace lumaquill::services {
namespace {

constexpr Range kRevisions = {0, std::numeric_limits<std::int32_t>::max()};
/// A checkpoint names every item of a book, up to three times over.
constexpr std::size_t kLargestBody = 16 << 20;

Json save_audio_training_progress(Call& call, const Fields& arguments) {
  const auto kind = arguments.one_of("p_kind", {"listening", "dictation"});
  const auto expected = arguments.integer("p_expected_revision", kRevisions);
  // max over no rows is null, which becomes 0, so a first save expects 0 and stores 1. A second
  // device that still sends 0 then gets the conflict, and has to send 1.
  const auto stored = call.db.value(
      "SELECT coalesce(max(revision), 0) FROM audio_training_progress WHERE user_id = ?1 AND kind = ?2",
      {call.caller.id, kind});
  if (stored != expected) throw Refusal(409, "PT409", "训练进度已在其他设备更新");

  // Only the user, kind and new revision are returned; the payload, which may be large, isn't sent
  // back.
  return call.db.rows(
      R"(
    INSERT OR REPLACE INTO audio_training_progress (user_id, kind, revision, updated_at, payload)
    VALUES (?1, ?2, ?3, ?4, ?5) RETURNING user_id, kind, revision)",
      {call.caller.id, kind, expected + 1, call.now_iso(), arguments.object("p_payload").json()});
}

}  // namespace

void register_audio_training(Registry& registry) {
  registry.tables.push_back({
      .name = "audio_training_progress",
      .key = {"user_id", "kind"},
      .columns = {"user_id", "kind", "payload", "revision", "updated_at"},
      .read = rule::owner(),
  });
  registry.rpcs.push_back({"save_audio_training_progress", Access::write, save_audio_training_progress,
                           Audience::signed_in, kLargestBody});
}

}  // namespace lumaquill::services
