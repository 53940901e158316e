#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Finding a mistyped term. The pack's deletion keys and trigrams give candidates; the edit distance judges
/// them.
namespace lumaquill::search_pack {

/// The query, then what is left of it without one character and, for a longer query, without two.
[[nodiscard]] std::vector<std::string> deletion_keys(std::u32string_view query);

/// The distinct runs of three characters in "^query$".
[[nodiscard]] std::vector<std::string> trigrams(std::u32string_view query);

/// How many typing errors a query may have.
[[nodiscard]] std::size_t allowed_distance(std::u32string_view query);

/// The optimal string alignment distance: inserting, deleting, replacing and swapping neighbours cost 1 each.
[[nodiscard]] std::size_t edit_distance(std::u32string_view left, std::u32string_view right);

}  // namespace lumaquill::search_pack
