#pragma once

#include <string>
#include <string_view>

#include "services/core/registry.hpp"

/// What the word-book functions share.
namespace lumaquill::services::wordbooks {

constexpr Range kItemsPerBook = {1, 5000};
constexpr Range kTextCharacters = {1, 300};
constexpr Range kMeaningCharacters = {1, 1000};
constexpr std::size_t kLargestBookBytes = 24 << 20;

void register_assignments(Registry& registry);
void register_items(Registry& registry);
void register_matching(Registry& registry);
void register_publishing(Registry& registry);

/// The book's row, or a 404 unless it is the caller's.
[[nodiscard]] Json own_book(Call& call, const Json& wordbook_id);

/// A 403 unless the caller may set work for this student.
void require_own_student(Call& call, const std::string& student_id);

/// The text as it was sent, or a 400 when it is only white space.
[[nodiscard]] std::string visible_text(const Fields& fields, std::string_view name, Range characters);

/// The form in which texts are compared. The page's `normalizeVocabularyText` is the same rule.
[[nodiscard]] std::string normalize_vocabulary_text(std::string_view text);

}  // namespace lumaquill::services::wordbooks
