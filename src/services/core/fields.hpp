#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/core/call.hpp"
#include "support/json.hpp"

namespace lumaquill::services {

/// Reads a request's body, or refuses it: with a 413 when it has more than `max_list_items` or would take
/// many times its size in memory, which is found before anything is built; with a 400 when it is no JSON.
/// No body reads as an empty object.
[[nodiscard]] Json read_json_body(const Request& request, std::size_t max_list_items);

/// The body of the call, read before the handler ran.
[[nodiscard]] const Json& json_body(const Call& call);

struct Range {
  std::int64_t min;
  std::int64_t max;
};

/// Checked reading of a JSON object from a caller. A member that is missing, of the wrong type or out of
/// range is refused with a 400 that names it. The object must outlive its `Fields`.
class Fields {
 public:
  explicit Fields(const Json& object);

  /// True when the member is present and not null.
  [[nodiscard]] bool has(std::string_view name) const;

  [[nodiscard]] std::string text(std::string_view name, Range characters) const;
  [[nodiscard]] std::string one_of(std::string_view name, const std::vector<std::string_view>& allowed) const;
  /// Lower-cased.
  [[nodiscard]] std::string uuid(std::string_view name) const;
  [[nodiscard]] std::vector<std::string> uuids(std::string_view name, Range count) const;
  [[nodiscard]] std::int64_t integer(std::string_view name, Range range) const;
  [[nodiscard]] bool boolean(std::string_view name) const;
  /// In the stored form of `to_iso`.
  [[nodiscard]] std::string time(std::string_view name) const;
  /// A real date, "YYYY-MM-DD".
  [[nodiscard]] std::string date(std::string_view name) const;
  [[nodiscard]] Fields object(std::string_view name) const;
  [[nodiscard]] std::vector<Fields> objects(std::string_view name, Range count) const;

  /// Unchecked, for a document that is stored as it came.
  [[nodiscard]] const Json& json() const { return *object_; }

 private:
  const Json* object_;
};

}  // namespace lumaquill::services
