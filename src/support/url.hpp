#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace lumaquill {

/// An absolute address, taken apart. Scheme and host are in lower case; nothing is percent-decoded.
struct Url {
  std::string text;
  std::string scheme;
  std::string user;
  std::optional<std::string> password;
  std::string host;
  /// The scheme's own port when the address names none, and 0 when the scheme has none either.
  int port = 0;
  std::string path;
  std::optional<std::string> query;
  /// True also for an empty one.
  bool has_fragment = false;
};

/// Spaces are read as a browser reads them: dropped around the address, and written as %20 after its host.
[[nodiscard]] Result<Url> parse_url(std::string_view text);

/// The address that `reference`, which may be relative, means on the page `base`.
[[nodiscard]] Result<Url> resolve_url(const Url& base, std::string_view reference);

[[nodiscard]] bool is_loopback(const Url& url);

/// A percent sign that starts no escape stands for itself.
[[nodiscard]] std::string percent_decode(std::string_view text);

}  // namespace lumaquill
