#pragma once

#include "support/result.hpp"

namespace lumaquill::search_pack {

/// Puts the reason for a failure into the `{}` of a message for the learner.
template <typename T>
[[nodiscard]] Result<T> explain(Result<T> result, fmt::format_string<const std::string&> message) {
  if (!result) return failure(message, std::as_const(result).error());
  return result;
}

}  // namespace lumaquill::search_pack
