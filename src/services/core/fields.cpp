/*
 * Parses request bodies within bounds, then reads checked members from the objects in them.
 * `read_json_body` measures the raw text before it parses. The getters of `Fields` look a member
 * up, test it with the shared helpers and leave through `refuse` when it does not fit. A missing
 * member reads as null, so it fails the type test like a wrong value. Nested `Fields` point into
 * the same document, which must stay alive and unchanged for them.
 */
#include "services/core/fields.hpp"

#include <algorithm>

#include "services/core/refusal.hpp"
#include "support/crypto.hpp"
#include "support/text.hpp"
#include "support/time.hpp"

namespace lumaquill::services {
namespace {

constexpr std::size_t kDateLength = std::string_view("YYYY-MM-DD").size();
// Rows of short texts take about ten times their text once read; a list of empty objects takes thirty.
constexpr std::size_t kParsedBytesPerByte = 16;
// Lets small bodies through that are mostly structure: 100 bytes may take 65536 + 16 * 100 =
// 67136.
constexpr std::size_t kParsedBytesAnyway = 64 << 10;

// Never returns, so callers may use the value right after their check.
[[noreturn]] void refuse(std::string_view name, std::string_view expected) {
  throw bad_request(fmt::format("{} must be {}", name, expected));
}

// Both ends count as inside.
bool within(std::int64_t number, Range range) {
  return number >= range.min && number <= range.max;
}

// The result refers into `value`. `get_ptr` gives null for another type instead of throwing, so a
// wrong type is refused by name as well.
const std::string& string_of(const Json& value, std::string_view name, std::string_view expected) {
  // SQLite's text functions stop at a NUL, so a stored one would hide the rest from every check.
  const auto* text = value.get_ptr<const std::string*>();
  if (!text || text->find('\0') != text->npos) refuse(name, expected);
  return *text;
}

// Lower case gives one id one spelling, so that ids can be compared as plain text.
std::string uuid_of(const Json& value, std::string_view name) {
  const auto& text = string_of(value, name, "a UUID");
  if (!is_uuid(text)) refuse(name, "a UUID");
  return to_ascii_lower(text);
}

const Json& list_of(const Json& value, std::string_view name, Range count) {
  if (!value.is_array() || !within(std::ssize(value), count)) {
    refuse(name, fmt::format("a list of {} to {} items", count.min, count.max));
  }
  return value;
}

Fields fields_of(const Json& value, std::string_view name) {
  if (!value.is_object()) refuse(name, "an object");
  return Fields(value);
}

}  // namespace

Json read_json_body(const Request& request, std::size_t max_list_items) {
  // With an object here, a getter can still name the member that an empty body lacks.
  if (request.body.empty()) return Json::object();
  const JsonBounds bounds{.memory_bytes = kParsedBytesAnyway + kParsedBytesPerByte * request.body.size(),
                          .list_items = max_list_items};
  if (exceeds(request.body, bounds)) throw Refusal(413, "PAYLOAD_TOO_LARGE", "提交的内容过大");
  auto parsed = parse_json(request.body);
  if (!parsed) throw bad_request("The body cannot be read: " + parsed.error());
  return std::move(*parsed);
}

const Json& json_body(const Call& call) {
  // Not a `Refusal`, since the route is at fault and not the request: `failure_response` logs it
  // and answers 500.
  if (!call.body) throw std::logic_error("the route takes no JSON");
  return *call.body;
}

Fields::Fields(const Json& object) : object_(&object) {
  if (!object.is_object()) throw bad_request("A JSON object is expected");
}

bool Fields::has(std::string_view name) const {
  return !member(*object_, name).is_null();
}

std::string Fields::text(std::string_view name, Range characters) const {
  const auto& value = string_of(member(*object_, name), name, "a text");
  // Characters, not bytes: two Chinese characters count as 2, though they take 6 bytes in UTF-8.
  if (!within(static_cast<std::int64_t>(count_characters(value)), characters)) {
    refuse(name, fmt::format("{} to {} characters long", characters.min, characters.max));
  }
  return value;
}

std::string Fields::one_of(std::string_view name, const std::vector<std::string_view>& allowed) const {
  const auto* value = member(*object_, name).get_ptr<const std::string*>();
  // Needs no test for NUL, as the text must equal one of the allowed ones.
  if (value && std::ranges::find(allowed, *value) != allowed.end()) return *value;
  refuse(name, "one of " + to_json_text(allowed));
}

std::string Fields::uuid(std::string_view name) const {
  return uuid_of(member(*object_, name), name);
}

std::vector<std::string> Fields::uuids(std::string_view name, Range count) const {
  std::vector<std::string> ids;
  // Items have no name of their own, so a refusal reads "each of ids must be a UUID".
  const auto each = fmt::format("each of {}", name);
  for (const auto& item : list_of(member(*object_, name), name, count)) ids.push_back(uuid_of(item, each));
  return ids;
}

std::int64_t Fields::integer(std::string_view name, Range range) const {
  const auto& value = member(*object_, name);
  // A number above 2^63 - 1 is held unsigned and turns negative here: 18446744073709551615 would
  // pass as -1 where the range allows that.
  const bool wraps = value.is_number_unsigned() && value.get<std::int64_t>() < 0;
  // 3.0 is refused too, because it is held as a floating-point number.
  if (!value.is_number_integer() || wraps || !within(value.get<std::int64_t>(), range)) {
    refuse(name, fmt::format("a whole number from {} to {}", range.min, range.max));
  }
  return value.get<std::int64_t>();
}

bool Fields::boolean(std::string_view name) const {
  const auto& value = member(*object_, name);
  if (!value.is_boolean()) refuse(name, "true or false");
  return value.get<bool>();
}

std::string Fields::time(std::string_view name) const {
  const auto parsed = parse_iso(string_of(member(*object_, name), name, "an ISO time"));
  if (!parsed) refuse(name, "an ISO time");
  // Written anew from the parsed time, so that different spellings of one moment are stored alike.
  return to_iso(*parsed);
}

std::string Fields::date(std::string_view name) const {
  const auto& value = string_of(member(*object_, name), name, "a date");
  // The length keeps out a date that is followed by a time of day.
  if (value.size() != kDateLength || !parse_iso(value)) refuse(name, "a date");
  return value;
}

Fields Fields::object(std::string_view name) const {
  return fields_of(member(*object_, name), name);
}

std::vector<Fields> Fields::objects(std::string_view name, Range count) const {
  std::vector<Fields> all;
  const auto each = fmt::format("each of {}", name);
  for (const auto& item : list_of(member(*object_, name), name, count)) all.push_back(fields_of(item, each));
  return all;
}

}  // namespace lumaquill::services
