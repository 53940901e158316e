#pragma once

#include <fmt/core.h>

#include <string>
#include <tl/expected.hpp>
#include <utility>

namespace lumaquill {

/// A value, or the message that says why there is none.
template <typename T>
using Result = tl::expected<T, std::string>;

/// The failed `Result` of any type: `return failure("无法读取文件：{}", reason);`
template <typename... Args>
[[nodiscard]] tl::unexpected<std::string> failure(fmt::format_string<Args...> format, Args&&... args) {
  return tl::unexpected(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace lumaquill

/// Returns from the calling function with the error of a failed result.
#define RETURN_IF_FAILED(expression)                                  \
  do {                                                                \
    if (const auto& checked_result = (expression); !checked_result) { \
      return tl::unexpected(checked_result.error());                  \
    }                                                                 \
  } while (false)
