#pragma once

#include "services/core/call.hpp"
#include "services/core/fields.hpp"

namespace lumaquill::services {

/// The `classroom` action of the function `word-coaching`, for teachers and students alike. `data` has an
/// `action` of its own. Needs a write transaction.
[[nodiscard]] Json classroom_action(Call& call, const Fields& data);

}  // namespace lumaquill::services
