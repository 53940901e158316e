#pragma once

#include <string>
#include <vector>

#include "services/core/registry.hpp"

namespace lumaquill::services {

/// The private library under /v1/: favourites and their books, notes, feedback and word-book documents.
void register_library(Registry& registry);

/// The library's part in deleting one of the caller's word books: its documents go, and its revisions take
/// no more uploads. Call it in the transaction that deletes the book.
void forget_wordbook(Call& call, const std::string& wordbook_id,
                     const std::vector<std::string>& revision_ids);

}  // namespace lumaquill::services
