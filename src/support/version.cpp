/*
 * Reads a version by splitting it at the dots and converting each piece in full.
 */
#include "support/version.hpp"

#include <charconv>

#include "support/text.hpp"

namespace lumaquill {

std::optional<Version> parse_version(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  const auto parts = split(text, '.');
  Version version{};
  // Empty pieces count, so "1..2" gets past this and fails below, at the empty piece.
  if (parts.size() != version.size()) return std::nullopt;
  for (std::size_t index = 0; index < version.size(); ++index) {
    const char* end = parts[index].data() + parts[index].size();
    const auto [stop, error] = std::from_chars(parts[index].data(), end, version[index]);
    // Refuses a number too large for 32 bits, and one with something after it, as in
    // "17.4.0-beta".
    if (error != std::errc() || stop != end) return std::nullopt;
  }
  return version;
}

}  // namespace lumaquill
