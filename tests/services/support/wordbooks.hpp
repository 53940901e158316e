#pragma once

#include <string>
#include <vector>

#include "services/support/fixture.hpp"

namespace lumaquill::services {

struct SavedWordbook {
  std::string id;
  std::string revision_id;
  /// The rows of `read_user_wordbook_page`.
  Json items;
};

/// The arguments of a save. A text that is an official word is matched to it; any other is left unmatched.
[[nodiscard]] Json wordbook_request(ServicesTest& test, const std::vector<std::string>& texts);

/// A teacher's book when `who` teaches, else a personal one.
SavedWordbook create_wordbook(ServicesTest& test, Who who,
                              const std::vector<std::string>& texts = {"apple", "zorblat"});

/// The arguments of `assign_teacher_wordbook`.
[[nodiscard]] Json assignment_request(const SavedWordbook& book, const std::string& student = "{owner}");

}  // namespace lumaquill::services
