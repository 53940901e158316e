#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// The word books that learners and teachers make: revisions, corrections and assignments.
void register_wordbooks(Registry& registry);

/// The owner of a revision that the caller may read: their own, or one that is assigned to them.
[[nodiscard]] std::optional<std::string> owner_of_readable_revision(Call& call,
                                                                    const std::string& revision_id);

/// Deletes one of the caller's books with all that was learnt from it, and returns its revisions' ids.
[[nodiscard]] std::vector<std::string> delete_wordbook(Call& call, const std::string& wordbook_id);

/// Before an account is deleted, so that its students' devices learn that its books are gone.
void delete_wordbooks_of(Call& call, const std::string& owner_id);

}  // namespace lumaquill::services
