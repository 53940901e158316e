#pragma once

#include "services/program/options.hpp"

namespace lumaquill::services {

/// Runs the services until SIGINT, SIGTERM or SIGHUP. Throws when they cannot start.
void serve(Options options);

}  // namespace lumaquill::services
