#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/ai/context.hpp"
#include "services/ai/model/model.hpp"

namespace lumaquill::services::ai {

/// Millionths of a yuan.
using Money = std::int64_t;

/// For a million tokens.
struct Prices {
  Money input;
  Money cached_input;
  Money output;
  bool confirmed;
};

/// A relay slot that has a key.
struct Provider {
  std::string id;
  Endpoint endpoint;
  bool enabled;
  std::int64_t daily_user_limit;
  Money monthly_limit;
  Prices prices;
};

/// Encrypts a slot's key under the services' secret, so that a copy of the database alone gives none away.
[[nodiscard]] std::string seal_key(const Environment& environment, const std::string& slot,
                                   const std::string& key);

/// Empty when there is none, or when the secret that sealed it has been lost.
[[nodiscard]] std::string open_key(const Environment& environment, const std::string& slot,
                                   const Json& sealed);

/// Every slot that has a key, in the order in which they are tried.
[[nodiscard]] std::vector<Provider> configured_providers(const Context& context);

/// Those of them that may serve learners. Refuses, saying why, when there is none.
std::vector<Provider> require_providers(const Context& context);

}  // namespace lumaquill::services::ai
