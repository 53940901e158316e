/*
 * Turns plain handlers into JSON routes and holds the request parsing, paging and row shaping that
 * the library's endpoints share. A route made by add_endpoint parses the body, calls its handler
 * and wraps the result, while refusals are rendered by describe_refusal. Writes call
 * is_new_operation to tell a first attempt from a retry. Lists build a Page from the request, read
 * one row more than they show, and pass the rows to answer.
 */
#include "services/library/endpoints.hpp"

#include <charconv>
#include <limits>

namespace lumaquill::services::library {
namespace {

// With no cursor given, `position < ?` compares with the largest 64-bit value, so the first page
// starts at the newest row.
constexpr std::int64_t kNoCursor = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kDefaultPageSize = 50;
constexpr std::int64_t kLargestPage = 100;

constexpr Range kKeyLength = {1, 300};
constexpr Range kDetailLength = {0, 2000};

Json describe_refusal(const Refusal& refusal) {
  // The refusal's own fields are merged last, which is how a note conflict adds the stored note as
  // `remote`.
  Json body = {{"error", refusal.status == 401 ? "UNAUTHORIZED" : refusal.code}, {"message", refusal.what()}};
  body.update(refusal.fields);
  return body;
}

std::int64_t positive_parameter(const Request& request, std::string_view name, std::int64_t fallback) {
  const auto text = request.parameter(name);
  if (text.empty()) return fallback;
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
  // Checking `end` refuses trailing characters: "12x" parses as 12 but stops before the x. Zero,
  // negative and overflowing numbers are refused too.
  if (error != std::errc() || end != text.end() || number < 1) {
    throw bad_request(fmt::format("{} must be a positive whole number", name));
  }
  return number;
}

}  // namespace

Route& add_endpoint(Registry& registry, std::string method, std::string path, Handler handler) {
  const auto access = method == "GET" ? Access::read : Access::write;
  auto run = [handler = std::move(handler)](Call& call, const Fields& path_values) {
    const auto& body = json_body(call);
    return json_response(handler(call, path_values, Fields(body)));
  };
  registry.routes.push_back({.method = std::move(method),
                             .path = std::move(path),
                             .access = access,
                             .run = std::move(run),
                             .describe_refusal = describe_refusal});
  // This refers to the route just appended, so adjust it before registering another, which may
  // move the stored routes.
  return registry.routes.back();
}

bool is_new_operation(Call& call, const Fields& body) {
  // The insert changes no row when the operation is already recorded, and that makes the result
  // false.
  return call.db.execute("INSERT INTO library_operations VALUES (?1, ?2, ?3, ?4) ON CONFLICT DO NOTHING",
                         {call.caller.id, body.uuid("operation_id"), call.request.path, call.now_iso()}) > 0;
}

Page::Page(const Request& request)
    : before_(positive_parameter(request, "cursor", kNoCursor)),
      limit_(std::min(positive_parameter(request, "limit", kDefaultPageSize), kLargestPage)) {}

Json Page::answer(Json rows, const std::function<Json(Json)>& to_item) const {
  Json cursor;
  // With a limit of 2 and positions 9, 7, 4, 2 stored, three rows are read. Row 4 is dropped and
  // the cursor becomes "7", so the next page starts at 4. Without an extra row the cursor stays
  // null.
  if (std::ssize(rows) > limit_) {
    rows.erase(rows.end() - 1);
    cursor = to_json_text(rows.back()["position"]);
  }
  // Runs after the cursor is taken, because flatten removes `position` from the row.
  for (auto& row : rows) row = to_item(std::move(row));
  return {{"items", std::move(rows)}, {"cursor", cursor}};
}

Target read_target(const Fields& fields) {
  return {fields.one_of("content_type", {"word", "phrase", "unmatched"}),
          fields.text("target_key", kKeyLength)};
}

Json read_details(const Fields& body) {
  auto details = Json::object();
  for (const auto* name :
       {"word_id", "phrase_id", "user_entry_id", "user_wordbook_id", "revision_id", "revision_item_id"}) {
    if (body.has(name)) details[name] = body.uuid(name);
  }
  for (const auto* name :
       {"display_text", "meaning_zh", "ipa_us", "ipa_uk", "source_label", "search_pack_version"}) {
    const auto text = body.has(name) ? body.text(name, kDetailLength) : "";
    // Empty texts are left out, so flatten's defaults show through and a merge into stored details
    // doesn't blank them.
    if (!text.empty()) details[name] = text;
  }
  return details;
}

Json flatten(Json row) {
  if (row.is_null()) return row;
  Json item = {{"word_id", nullptr},
               {"phrase_id", nullptr},
               {"user_entry_id", nullptr},
               {"display_text", row["target_key"]},
               {"meaning_zh", ""}};
  // Later updates win: details replace the defaults, and the row's own columns replace details of
  // the same name.
  item.update(row["details"]);
  row.erase("details");
  row.erase("position");
  item.update(row);
  return item;
}

}  // namespace lumaquill::services::library
