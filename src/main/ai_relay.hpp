#pragma once

#include <map>
#include <string>

#include "support/json.hpp"
#include "support/result.hpp"

/// A learner's own AI relay would have to allow the app origin before the page could call it, so the page
/// hands the finished request to the host.
namespace lumaquill {

struct AiProviderRequest {
  std::string url;
  std::map<std::string, std::string> headers;
  std::string body;
};

/// From an object, or from an array of the three values in order. Only the address is required.
[[nodiscard]] Result<AiProviderRequest> parse_ai_provider_request(const Json& value);

/// Sends one HTTPS POST and gives `{ok, status, error, body}`. Any status is a result, and a redirect is
/// never followed, because it would carry the learner's key to another address.
[[nodiscard]] Result<Json> request_ai_provider(const AiProviderRequest& request);

}  // namespace lumaquill
