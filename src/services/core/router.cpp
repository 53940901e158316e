/*
 * Turns a request's method and path into the route that answers it. The constructor orders the
 * routes by their number of placeholders and splits each path once. A lookup then walks that list
 * and stops at the first entry whose pattern and method both fit, so the order alone settles which
 * route wins.
 */
#include "services/core/router.hpp"

#include <algorithm>
#include <set>

#include "support/text.hpp"

namespace lumaquill::services {
namespace {

constexpr std::string_view kRestMark = "...}";

using Segments = std::vector<std::string>;

// Null when the pattern does not fit. A placeholder never takes an empty segment, and a rest mark
// needs at least one segment.
std::optional<Json> path_values(const Segments& pattern, const Segments& segments) {
  const bool takes_rest = pattern.back().ends_with(kRestMark);
  if (takes_rest ? segments.size() < pattern.size() : segments.size() != pattern.size()) return std::nullopt;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    if (pattern[at].starts_with('{') ? segments[at].empty() : pattern[at] != segments[at])
      return std::nullopt;
  }

  auto values = Json::object();
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const auto& part = pattern[at];
    if (!part.starts_with('{')) continue;
    auto value = segments[at];
    if (part.ends_with(kRestMark)) {
      // Puts the slashes back: `/files/{path...}` gives `path` the value `a/b` for `/files/a/b`.
      for (auto next = at + 1; next < segments.size(); ++next) value += "/" + segments[next];
    }
    values[part.substr(1, part.find_first_of(".}") - 1)] = value;
  }
  return values;
}

}  // namespace

Router::Router(std::vector<Route> routes) {
  std::set<std::string> seen;
  // Being stable, the sort leaves routes with equally many placeholders in the order they were
  // registered.
  std::ranges::stable_sort(routes, {},
                           [](const Route& route) { return std::ranges::count(route.path, '{'); });
  for (auto& route : routes) {
    if (!seen.insert(route.method + route.path).second) {
      throw std::logic_error(fmt::format("{} {} is registered twice", route.method, route.path));
    }
    auto pattern = split(route.path, '/');
    entries_.push_back({std::move(route), std::move(pattern)});
  }
}

RouteMatch Router::match(const Request& request) const {
  const auto segments = split(request.path, '/');
  // A HEAD is answered as a GET would be, and the server leaves out the body.
  const auto& method = request.method == "HEAD" ? std::string("GET") : request.method;
  bool path_known = false;
  for (const auto& [route, pattern] : entries_) {
    auto values = path_values(pattern, segments);
    if (!values) continue;
    if (route.method == method) return {&route, std::move(*values), true};
    // The search goes on, since a later entry may answer this method. What is noted here lets the
    // caller tell a 405 from a 404.
    path_known = true;
  }
  return {.path_known = path_known};
}

}  // namespace lumaquill::services
