#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/commands.hpp"

/// Reads a command's arguments. Every failure names the command and the key. An optional key may be absent
/// or null.
namespace lumaquill::shell {

[[nodiscard]] tl::unexpected<std::string> argument_error(const Invocation& call, std::string_view key,
                                                         std::string_view reason);

[[nodiscard]] Result<std::string> string_argument(const Invocation& call, std::string_view key);
[[nodiscard]] Result<bool> boolean_argument(const Invocation& call, std::string_view key);

[[nodiscard]] Result<std::optional<std::string>> optional_string_argument(const Invocation& call,
                                                                          std::string_view key);
[[nodiscard]] Result<std::optional<std::uint64_t>> optional_unsigned_argument(const Invocation& call,
                                                                              std::string_view key);

/// An object, turned into a record by `parse`.
template <typename Record>
[[nodiscard]] Result<Record> record_argument(const Invocation& call, std::string_view key,
                                             Result<Record> (*parse)(const Json&)) {
  const Json& value = member(call.arguments, key);
  if (!value.is_object()) return argument_error(call, key, "expected an object");
  auto record = parse(value);
  if (!record) return argument_error(call, key, record.error());
  return record;
}

}  // namespace lumaquill::shell
