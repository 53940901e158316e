#include "search_pack/query.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <tuple>
#include <unordered_set>

#include "search_pack/pack_database.hpp"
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

constexpr std::pair<const char*, std::int64_t SearchRow::*> kIntegerColumns[] = {
    {"entry_id", &SearchRow::entry_id},
    {"popularity_rank", &SearchRow::popularity_rank},
    {"match_score", &SearchRow::match_score},
};
constexpr std::pair<const char*, std::string SearchRow::*> kTextColumns[] = {
    {"content_type", &SearchRow::content_type},
    {"target_key", &SearchRow::target_key},
    {"display_text", &SearchRow::display_text},
    {"normalized_text", &SearchRow::normalized_text},
    {"meaning_zh", &SearchRow::meaning_zh},
    {"ipa_us", &SearchRow::ipa_us},
    {"ipa_uk", &SearchRow::ipa_uk},
    {"source_label", &SearchRow::source_label},
    {"matched_term", &SearchRow::matched_term},
};

Result<SearchRow> read_row(const Json& columns) {
  SearchRow row;
  for (const auto& [name, field] : kIntegerColumns) {
    const Json& value = member(columns, name);
    if (!value.is_number_integer()) return failure("column `{}` holds no integer", name);
    value.get_to(row.*field);
  }
  for (const auto& [name, field] : kTextColumns) {
    const Json& value = member(columns, name);
    if (!value.is_string()) return failure("column `{}` holds no text", name);
    value.get_to(row.*field);
  }
  return row;
}

Result<Rows> select(Database& database, std::string_view sql, const SqlValues& values) {
  const auto selected = select_rows(database, sql, values);
  RETURN_IF_FAILED(selected);
  Rows rows;
  rows.reserve(selected->size());
  for (const Json& columns : *selected) {
    auto row = read_row(columns);
    RETURN_IF_FAILED(row);
    rows.push_back(std::move(*row));
  }
  return rows;
}

std::string prefix_pattern(std::string_view query) {
  std::string pattern;
  for (const char byte : query) {
    if (byte == '%' || byte == '_' || byte == '\\') pattern += '\\';
    pattern += byte;
  }
  return pattern + '%';
}

Result<Rows> fuzzy_candidates(Database& database, std::u32string_view query) {
  const bool by_deletions = query.size() <= kMaxDeletionCharacters && query.find(U' ') == query.npos;
  const auto keys = by_deletions ? deletion_keys(query) : trigrams(query);
  const std::string placeholders = fmt::to_string(fmt::join(std::string(keys.size(), '?'), ","));
  const std::string sql = replace_all(by_deletions ? kDeletionSql : kTrigramSql, "{}", placeholders);
  return select(database, sql, SqlValues(keys.begin(), keys.end()));
}

Result<Rows> english_rows(Database& database, const std::string& query, std::size_t limit) {
  auto rows = select(database, kEnglishSql, {query, prefix_pattern(query), limit});
  const std::u32string characters = to_code_points(query);
  if (!rows || characters.size() < kMinFuzzyCharacters) return rows;

  auto candidates = fuzzy_candidates(database, characters);
  RETURN_IF_FAILED(candidates);
  const std::size_t allowed = allowed_distance(characters);
  for (SearchRow& row : *candidates) {
    const std::u32string term = to_code_points(row.matched_term);
    // Most candidates of a phrase are ruled out by their length alone.
    if (term.size() > characters.size() + allowed || characters.size() > term.size() + allowed) continue;
    const std::size_t distance = edit_distance(characters, term);
    if (distance > allowed) continue;
    row.match_score = kFuzzyScore + kScorePerTypingError * static_cast<std::int64_t>(distance);
    rows->push_back(std::move(row));
  }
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
  auto rows = is_chinese_query(query)
                  ? select(database, kChineseSql, {query, kChineseCandidatesPerResult * limit})
                  : english_rows(database, query, limit);
  if (!rows) return failure("本地搜索数据库查询失败：{}", rows.error());
  return best_entries(std::move(*rows), limit);
}

}  // namespace lumaquill::search_pack
