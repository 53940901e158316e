/*
 * Converts roles to and from their names through one table that is indexed by the enum's value.
 */
#include "services/core/call.hpp"

#include <array>

namespace lumaquill::services {
namespace {

// In the order of `Role`: `teacher` is 2 there and index 2 here.
constexpr std::array<std::string_view, 4> kRoleNames = {"user", "student", "teacher", "admin"};

}  // namespace

std::string_view role_name(Role role) {
  return kRoleNames.at(static_cast<std::size_t>(role));
}

std::optional<Role> parse_role(std::string_view name) {
  for (std::size_t index = 0; index < kRoleNames.size(); ++index) {
    if (kRoleNames[index] == name) return static_cast<Role>(index);
  }
  return std::nullopt;
}

}  // namespace lumaquill::services
