// The administrator's rule on which official books the export page may turn into dictation papers.
#include <algorithm>
#include <regex>
#include <set>

#include "services/core/failures.hpp"
#include "services/dictation/papers.hpp"
#include "support/json.hpp"

namespace lumaquill::services::dictation {
namespace {

constexpr std::size_t kMostBookKeys = 1000;
constexpr std::size_t kLongestBookKey = 300;

/// `word:<code>` for a word book, `phrase:<code>` for a phrase book.
const std::regex& book_key_form() {
  static const std::regex form("(word|phrase):[A-Za-z0-9_.-]{1,200}");
  return form;
}

Json read_policy(Call& call, const Fields&) {
  auto policy = call.db.row(R"(
    SELECT allow_all_books AS "allow_all_books:bool", allowed_book_keys AS "allowed_book_keys:json", updated_at
    FROM dictation_export_policy WHERE id = 1)");
  if (policy.is_null()) {
    return {{"allow_all_books", true}, {"allowed_book_keys", Json::array()}, {"updated_at", nullptr}};
  }
  return policy;
}

/// Sorted and without repeats, so that the same choice is always stored the same way.
std::vector<std::string> book_keys_of(const Fields& arguments) {
  const auto& given = arguments.json().contains("p_allowed_book_keys")
                          ? arguments.json()["p_allowed_book_keys"]
                          : Json::array();
  if (!given.is_array() || given.size() > kMostBookKeys) throw bad_request("允许导出的词书列表无效");
  std::set<std::string> keys;
  for (const auto& key : given) {
    const auto* text = key.get_ptr<const std::string*>();
    if (!text || text->size() > kLongestBookKey || !std::regex_match(*text, book_key_form())) {
      throw bad_request("允许导出的词书标识无效");
    }
    keys.insert(*text);
  }
  return {keys.begin(), keys.end()};
}

Json save_policy(Call& call, const Fields& arguments) {
  const bool allow_all = arguments.boolean("p_allow_all_books");
  const auto keys = book_keys_of(arguments);
  if (!allow_all && keys.empty()) throw bad_request("请至少选择一本允许导出的词书，或允许导出全部词书");
  call.db.execute(R"(
    INSERT INTO dictation_export_policy (id, allow_all_books, allowed_book_keys, updated_at)
    VALUES (1, ?1, ?2, ?3)
    ON CONFLICT (id) DO UPDATE SET allow_all_books = ?1, allowed_book_keys = ?2, updated_at = ?3)",
                  {allow_all, to_json_text(Json(keys)), call.now_iso()});
  return read_policy(call, arguments);
}

}  // namespace

void register_export_policy(Registry& registry) {
  // Every learner's export page needs the rule, and it names nothing but books.
  registry.rpcs.push_back({"get_dictation_export_policy", Access::read, read_policy});
  registry.rpcs.push_back({"admin_get_dictation_export_policy", Access::read, read_policy, Audience::admins});
  registry.rpcs.push_back(
      {"admin_save_dictation_export_policy", Access::write, save_policy, Audience::admins});
}

}  // namespace lumaquill::services::dictation
