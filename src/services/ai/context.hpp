#pragma once

#include "services/core/call.hpp"

namespace lumaquill::services::ai {

class RunningOperations;

/// What the gateway's actions work with. Unlike a `Call` it can be made again for a streamed answer.
struct Context {
  const Environment& environment;
  Database& db;
  Caller caller;
  RunningOperations& running;

  [[nodiscard]] Time now() const { return environment.clock(); }
};

}  // namespace lumaquill::services::ai
