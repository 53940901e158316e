/*
 * Turns dotted version texts into four-number arrays, whose built-in comparison goes from left to
 * right.
 */
#include "search_pack/client_version.hpp"

#include <charconv>

#include "support/text.hpp"

namespace lumaquill::search_pack {

std::optional<ClientVersion> parse_client_version(std::string_view text) {
  const auto numbers = split(text.substr(0, text.find_first_of("-+")), '.');
  ClientVersion version{};
  if (numbers.size() > version.size()) return std::nullopt;
  for (std::size_t index = 0; const std::string& digits : numbers) {
    const char* end = digits.data() + digits.size();
    const auto [reached, error] = std::from_chars(digits.data(), end, version[index++]);
    // Refuses an empty part and one with other characters, such as "3x", where parsing stops
    // early.
    if (error != std::errc() || reached != end) return std::nullopt;
  }
  return version;
}

bool client_version_at_least(std::string_view current, std::string_view minimum) {
  const auto have = parse_client_version(current);
  const auto need = parse_client_version(minimum);
  // Numbers decide, not text: 1.10 is at least 1.9.
  return have && need && *have >= *need;
}

}  // namespace lumaquill::search_pack
