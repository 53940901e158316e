#pragma once

#include "shell/blueprint.hpp"

namespace lumaquill::shell {

/// Desktop notifications. Linux asks for no permission, so "granted" means that a notification service
/// answers.
[[nodiscard]] Plugin notification_plugin();

}  // namespace lumaquill::shell
