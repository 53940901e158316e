/*
 * Reads single values from a command's JSON arguments, checking the type first and turning a
 * mismatch into a failure made by argument_error.
 */
#include "shell/arguments.hpp"

namespace lumaquill::shell {

tl::unexpected<std::string> argument_error(const Invocation& call, std::string_view key,
                                           std::string_view reason) {
  return failure("invalid argument `{}` for command `{}`: {}", key, call.command, reason);
}

Result<std::string> string_argument(const Invocation& call, std::string_view key) {
  const Json& value = member(call.arguments, key);
  if (!value.is_string()) return argument_error(call, key, "expected a string");
  return value.get<std::string>();
}

Result<bool> boolean_argument(const Invocation& call, std::string_view key) {
  const Json& value = member(call.arguments, key);
  if (!value.is_boolean()) return argument_error(call, key, "expected a boolean");
  return value.get<bool>();
}

Result<std::optional<std::string>> optional_string_argument(const Invocation& call, std::string_view key) {
  // Only null counts as left out. A value of another type, such as 5, goes on to string_argument
  // and fails there.
  if (member(call.arguments, key).is_null()) return std::nullopt;
  return string_argument(call, key);
}

Result<std::optional<std::uint64_t>> optional_unsigned_argument(const Invocation& call,
                                                                std::string_view key) {
  const Json& value = member(call.arguments, key);
  if (value.is_null()) return std::nullopt;
  // The unsigned test comes first because a value such as 9223372036854775808 would turn negative
  // when read as std::int64_t. A signed 7 passes, while -1 and 7.0 are refused.
  if (!value.is_number_integer() || (!value.is_number_unsigned() && value.get<std::int64_t>() < 0)) {
    return argument_error(call, key, "expected an unsigned integer");
  }
  return value.get<std::uint64_t>();
}

}  // namespace lumaquill::shell
