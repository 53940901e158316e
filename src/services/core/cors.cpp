/*
 * Answers cross-origin preflights and marks responses that a page of one fixed origin may read,
 * going by the request's Origin header: a preflight from elsewhere is refused, an ordinary
 * response just goes without the permitting headers.
 */
#include "services/core/cors.hpp"

#include "services/core/refusal.hpp"

namespace lumaquill::services {
namespace {

constexpr auto kAppOrigin = "lumaquill://localhost";

}  // namespace

bool comes_from_app(const Request& request) {
  return request.header("origin") == kAppOrigin;
}

Response preflight_response(const Request& request) {
  if (!comes_from_app(request)) throw forbidden("This origin may not call the services");
  auto response = no_content();
  // Names no allowed origin, and replaces the whole map, so `allow_app_origin` has to run on this
  // response afterwards.
  response.headers = {
      {"access-control-allow-methods", "GET, POST, PUT, PATCH, DELETE"},
      {"access-control-allow-headers", std::string(request.header("access-control-request-headers"))},
      {"access-control-allow-private-network", "true"},
      // Sign-ins carry the device key, a cookie.
      {"access-control-allow-credentials", "true"},
      {"access-control-max-age", "7200"}};
  return response;
}

void allow_app_origin(const Request& request, Response& response) {
  // Set for other origins too, as caches must keep their answers apart from the app's.
  response.headers["vary"] = "Origin";
  if (!comes_from_app(request)) return;
  response.headers["access-control-allow-origin"] = kAppOrigin;
  response.headers["access-control-expose-headers"] = "Retry-After";
  response.headers["access-control-allow-credentials"] = "true";
}

}  // namespace lumaquill::services
