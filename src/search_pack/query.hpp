#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/database.hpp"
#include "support/result.hpp"

namespace lumaquill::search_pack {

struct SearchRow {
  std::int64_t entry_id = 0;
  std::string content_type;
  std::string target_key;
  std::string display_text;
  std::string normalized_text;
  std::string meaning_zh;
  std::string ipa_us;
  std::string ipa_uk;
  std::string source_label;
  std::int64_t popularity_rank = 0;
  /// Smaller is better.
  std::int64_t match_score = 0;
  /// The term that made the entry a candidate for a mistyped query.
  std::string matched_term;
};

/// The best `limit` entries for a normalised query, best first.
[[nodiscard]] Result<std::vector<SearchRow>> query_pack(Database& database, const std::string& query,
                                                        std::size_t limit);

}  // namespace lumaquill::search_pack
