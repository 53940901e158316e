#pragma once

#include <string>
#include <string_view>

/// Reading the lexicon's meanings: one line for each part of speech, as in "n. 节目；程序".
namespace lumaquill::services {

/// Whether one word could be a right answer for the other's meaning. Errs on the safe side: one Chinese
/// character in common is enough.
[[nodiscard]] bool may_mean_the_same(std::string_view left, std::string_view right);

/// A meaning short enough for a button, as the page's `representativeMeaning` makes it.
[[nodiscard]] std::string representative_meaning(std::string_view meaning);

}  // namespace lumaquill::services
