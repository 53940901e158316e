#pragma once

#include <limits>

#include "services/core/fields.hpp"

namespace lumaquill::services {

/// The `p_limit` and `p_offset` of the account lists, which the page reads a hundred rows at a time.
struct PageArguments {
  static constexpr std::int64_t kMaxRows = 100;

  explicit PageArguments(const Fields& arguments)
      : limit(arguments.has("p_limit") ? arguments.integer("p_limit", {1, kMaxRows}) : kMaxRows),
        offset(arguments.has("p_offset") ? arguments.integer("p_offset", {0, std::numeric_limits<int>::max()})
                                         : 0) {}

  std::int64_t limit;
  std::int64_t offset;
};

}  // namespace lumaquill::services
