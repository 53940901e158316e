#include "search_pack/query.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <unordered_set>

#include "search_pack/statements.hpp"
#include "search_pack/typos.hpp"
#include "support/search_text.hpp"
#include "support/text.hpp"

namespace lumaquill::search_pack {
namespace {

using Rows = std::vector<SearchRow>;

constexpr std::size_t kChineseCandidatesPerResult = 3;
constexpr std::size_t kMinFuzzyCharacters = 3;
constexpr std::size_t kMaxDeletionCharacters = 24;
constexpr std::int64_t kFuzzyScore = 70;
constexpr std::int64_t kScorePerTypingError = 10;

// Every statement gives these twelve columns in this order.
constexpr std::tuple<int, const char*, std::int64_t SearchRow::*> kIntegerColumns[] = {
    {0, "entry_id", &SearchRow::entry_id},
    {9, "popularity_rank", &SearchRow::popularity_rank},
    {10, "match_score", &SearchRow::match_score},
};
constexpr std::tuple<int, const char*, std::string SearchRow::*> kTextColumns[] = {
    {1, "content_type", &SearchRow::content_type},
    {2, "target_key", &SearchRow::target_key},
    {3, "display_text", &SearchRow::display_text},
    {4, "normalized_text", &SearchRow::normalized_text},
    {5, "meaning_zh", &SearchRow::meaning_zh},
    {6, "ipa_us", &SearchRow::ipa_us},
    {7, "ipa_uk", &SearchRow::ipa_uk},
    {8, "source_label", &SearchRow::source_label},
    {11, "matched_term", &SearchRow::matched_term},
};

Result<SearchRow> read_row(const StoredRow& stored) {
  SearchRow row;
  for (const auto& [column, name, field] : kIntegerColumns) {
    const auto value = stored.integer(column);
    if (!value) return failure("column `{}` holds no integer", name);
    row.*field = *value;
  }
  for (const auto& [column, name, field] : kTextColumns) {
    const auto value = stored.text(column);
    if (!value) return failure("column `{}` holds no text", name);
    row.*field = *value;
  }
  return row;
}

/// Appends the rows of a statement that `keep` takes, which may change their score; fails as a whole when
/// any row cannot be read. The rows are read as they are stored: making a JSON object of each first added
/// about a fifth to the statement of a phrase, whose 160 candidates are nearly all too far.
Result<void> select_into(Rows& rows, Database& database, std::string_view sql, const SqlValues& values,
                         const std::function<bool(SearchRow&)>& keep) {
  std::optional<std::string> fault;
  try {
    database.each_row(sql, values, [&](const StoredRow& stored) {
      auto row = read_row(stored);
      if (!row)
        fault = std::move(row).error();
      else if (keep(*row))
        rows.push_back(std::move(*row));
      return !fault;
    });
  } catch (const SqlError& error) {
    return tl::unexpected(error.what());
  }
  if (fault) return tl::unexpected(std::move(*fault));
  return {};
}

bool keep_all(const SearchRow& /*row*/) {
  return true;
}

std::string prefix_pattern(std::string_view query) {
  std::string pattern;
  for (const char byte : query) {
    if (byte == '%' || byte == '_' || byte == '\\') pattern += '\\';
    pattern += byte;
  }
  return pattern + '%';
}

/// Adds the candidates of a mistyped query that are few enough typing errors away, scored by their number.
Result<void> add_fuzzy_rows(Rows& rows, Database& database, std::u32string_view query) {
  const bool by_deletions = query.size() <= kMaxDeletionCharacters && query.find(U' ') == query.npos;
  const auto keys = by_deletions ? deletion_keys(query) : trigrams(query);
  const std::string placeholders = fmt::to_string(fmt::join(std::string(keys.size(), '?'), ","));
  const std::string sql = replace_all(by_deletions ? kDeletionSql : kTrigramSql, "{}", placeholders);
  const std::size_t allowed = allowed_distance(query);
  const auto within_reach = [&](SearchRow& row) {
    const std::u32string term = to_code_points(row.matched_term);
    // Most candidates of a phrase are ruled out by their length alone.
    if (term.size() > query.size() + allowed || query.size() > term.size() + allowed) return false;
    const std::size_t distance = edit_distance(query, term);
    if (distance > allowed) return false;
    row.match_score = kFuzzyScore + kScorePerTypingError * static_cast<std::int64_t>(distance);
    return true;
  };
  return select_into(rows, database, sql, SqlValues(keys.begin(), keys.end()), within_reach);
}

Result<Rows> chinese_rows(Database& database, const std::string& query, std::size_t limit) {
  Rows rows;
  RETURN_IF_FAILED(
      select_into(rows, database, kChineseSql, {query, kChineseCandidatesPerResult * limit}, keep_all));
  return rows;
}

Result<Rows> english_rows(Database& database, const std::string& query, std::size_t limit) {
  Rows rows;
  RETURN_IF_FAILED(select_into(rows, database, kEnglishSql, {query, prefix_pattern(query), limit}, keep_all));
  const std::u32string characters = to_code_points(query);
  if (characters.size() >= kMinFuzzyCharacters) RETURN_IF_FAILED(add_fuzzy_rows(rows, database, characters));
  return rows;
}

bool ranks_before(const SearchRow& left, const SearchRow& right) {
  const auto standing = [](const SearchRow& row) { return std::tie(row.match_score, row.popularity_rank); };
  if (standing(left) != standing(right)) return standing(left) < standing(right);
  const auto spelling = [](const SearchRow& row) {
    return std::tuple(count_characters(row.display_text), row.normalized_text, row.target_key,
                      row.content_type);
  };
  return spelling(left) < spelling(right);
}

/// An entry that was found in several ways counts once, with its best score.
Rows best_entries(Rows rows, std::size_t limit) {
  std::ranges::sort(rows, ranks_before);
  Rows best;
  std::unordered_set<std::int64_t> seen;
  for (SearchRow& row : rows) {
    if (best.size() == limit) break;
    if (seen.insert(row.entry_id).second) best.push_back(std::move(row));
  }
  return best;
}

}  // namespace

Result<Rows> query_pack(Database& database, const std::string& query, std::size_t limit) {
  auto rows =
      is_chinese_query(query) ? chinese_rows(database, query, limit) : english_rows(database, query, limit);
  if (!rows) return failure("本地搜索数据库查询失败：{}", rows.error());
  return best_entries(std::move(*rows), limit);
}

}  // namespace lumaquill::search_pack
