#pragma once

#include <set>
#include <string>
#include <vector>

#include "services/support/fixture.hpp"

namespace lumaquill::services {

/// One request, and who gets through with it.
struct AccessRow {
  std::string method;
  std::string target;
  Json body;
  std::set<Who> allowed;
  /// For a read: a text that the answer holds for those who are allowed, and for nobody else. Without it the
  /// row is a write, which changes the database for those who are allowed, and for nobody else.
  std::string reveals;
  Headers headers;
};

inline const std::set<Who> kSignedIn(kEveryone.begin() + 1, kEveryone.end());
inline const std::set<Who> kOwnerAndSupervisors = {Who::owner, Who::linked_teacher, Who::admin};
inline const std::set<Who> kTeachers = {Who::linked_teacher, Who::other_teacher, Who::admin};
inline const Headers kUpsert = {{"prefer", "resolution=merge-duplicates"}};

/// Sends each row as each of the cast, always to the database as it is now.
void expect_access(ServicesTest& test, const std::vector<AccessRow>& rows);

}  // namespace lumaquill::services
