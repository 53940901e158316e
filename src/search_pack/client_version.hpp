#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumaquill::search_pack {

using ClientVersion = std::array<std::uint64_t, 4>;

/// One to four numbers between dots; missing ones are 0, and a "-beta" or "+build" suffix is ignored.
[[nodiscard]] std::optional<ClientVersion> parse_client_version(std::string_view text);

/// False as well when either text is no version.
[[nodiscard]] bool client_version_at_least(std::string_view current, std::string_view minimum);

}  // namespace lumaquill::search_pack
