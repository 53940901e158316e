#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The reader's rules, which web/lib/sentences.js also has. tests/support/sentence-cases.json holds both to
/// the same results.
namespace lumaquill::services::ai {

/// Cuts at blank lines or, with `line_breaks`, at every line end. The pieces are trimmed and never empty.
[[nodiscard]] std::vector<std::string> split_paragraphs(std::string_view text, bool line_breaks);

/// Trimmed slices of the text. `language` is "en" or "zh".
[[nodiscard]] std::vector<std::string> split_sentences(std::string_view text, std::string_view language);

}  // namespace lumaquill::services::ai
