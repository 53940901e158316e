#pragma once

#include <string>

#include "services/core/call.hpp"

/// The `before_write` steps of the learning tables.
namespace lumaquill::services {

/// The later state stays. A row whose word book is gone is refused in words that name the missing source,
/// so that the device can repair its own copy.
bool before_progress_write(Call& call, const std::string& table, const Json& stored, Json& values);

/// An answer from a deleted word book is dropped, as it would have been had it come before the deletion.
bool before_event_write(Call& call, const Json& stored, Json& values);

/// For marks and settings: the later choice stays.
bool before_choice_write(Call& call, const Json& stored, Json& values);

}  // namespace lumaquill::services
