/*
 * Reads and replaces the caller's single settings row, which holds a prompt text and the time of
 * its last change. A change answers through read_settings, so a retry shows the current settings.
 */
#include "services/library/endpoints.hpp"

namespace lumaquill::services::library {
namespace {

constexpr Range kPromptLength = {0, 32'000};

Json read_settings(Call& call, const Fields&, const Fields&) {
  const auto settings = call.db.row(
      "SELECT rich_wordbook_prompt, updated_at FROM library_settings WHERE user_id = ?1", {call.caller.id});
  // A user who has saved nothing gets an empty object instead of null.
  return {{"settings", settings.is_null() ? Json::object() : settings}};
}

Json change_settings(Call& call, const Fields& path, const Fields& body) {
  // A repeated operation writes nothing, so it can't bring back an older prompt.
  if (is_new_operation(call, body)) {
    call.db.execute("INSERT OR REPLACE INTO library_settings VALUES (?1, ?2, ?3)",
                    {call.caller.id, body.text("rich_wordbook_prompt", kPromptLength), call.now_iso()});
  }
  return read_settings(call, path, body);
}

}  // namespace

void register_settings(Registry& registry) {
  add_endpoint(registry, "GET", "/v1/settings", read_settings);
  add_endpoint(registry, "PATCH", "/v1/settings", change_settings);
}

}  // namespace lumaquill::services::library
