/*
 * Holds the checks and the text rule that the word-book functions share.
 */
#include "services/wordbooks/books.hpp"

#include "support/text.hpp"

namespace lumaquill::services::wordbooks {

Json own_book(Call& call, const Json& wordbook_id) {
  auto book = call.db.row("SELECT * FROM user_wordbooks WHERE id = ?1 AND owner_id = ?2",
                          {wordbook_id, call.caller.id});
  if (book.is_null()) throw not_found("未找到这本词书");
  return book;
}

std::string visible_text(const Fields& fields, std::string_view name, Range characters) {
  auto text = fields.text(name, characters);
  // The trimmed copy serves only the check; outer spaces stay in the text returned.
  if (trim(text).empty()) throw bad_request(fmt::format("{} must not be blank", name));
  return text;
}

std::string normalize_vocabulary_text(std::string_view text) {
  // NFKC comes first, so full-width letters are already plain when they are lowered.
  auto plain = to_lower(normalize_nfkc(text));
  for (const auto* apostrophe : {"‘", "’"}) plain = replace_all(plain, apostrophe, "'");
  for (const auto* dash : {"‐", "‑", "‒", "–", "—", "−"}) plain = replace_all(plain, dash, "-");
  for (const auto* space : {"\t", "\n", "\r"}) plain = replace_all(plain, space, " ");

  std::string joined;
  // Skipping empty pieces collapses runs of spaces: " Don’t  GIVE–UP " becomes "don't give-up".
  for (const auto& word : split(trim(plain), ' ')) {
    if (!word.empty()) joined += (joined.empty() ? "" : " ") + word;
  }
  return joined;
}

}  // namespace lumaquill::services::wordbooks
