#pragma once

#include <string>
#include <string_view>

#include "services/core/registry.hpp"

/// What the dictation functions share.
namespace lumaquill::services::dictation {

constexpr Range kItemsPerPaper = {1, 500};

void register_papers(Registry& registry);
void register_assignments(Registry& registry);
void register_assessments(Registry& registry);
void register_answer_page(Registry& registry);
void register_export_policy(Registry& registry);

/// The row of the paper `p_paper_id`, or a 404 unless it is the caller's.
[[nodiscard]] Json own_paper(Call& call, const Fields& arguments);

/// The paper's row, or null for a token that is unknown, revoked or expired.
[[nodiscard]] Json paper_of_token(Call& call, std::string_view token);

/// `revoked` once its code is withdrawn, `archived` while its word book is, else `active`.
[[nodiscard]] std::string standing_of(Call& call, const Json& paper);

/// By the server's clock.
[[nodiscard]] bool answers_are_open(const Call& call, const Json& paper);

/// What a reader may know of a paper (or of null): its questions and answers only once they are open, and
/// then also the caller's own assessment.
[[nodiscard]] Json access_record(Call& call, const Json& paper);

/// Puts the word of a paper's item on the caller's weak list.
void record_weak_word(Call& call, const Json& item, const Json& direction);

}  // namespace lumaquill::services::dictation
