#pragma once

#include <string>
#include <string_view>

namespace lumaquill {

/// The form "nfkc-lower-space-v1", which the pack's normalised columns have too
/// (content/build/lexicon/text.js).
[[nodiscard]] std::string normalize_search_text(std::string_view text);

/// One Chinese character is enough.
[[nodiscard]] bool is_chinese_query(std::string_view query);

}  // namespace lumaquill
