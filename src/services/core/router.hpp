#pragma once

#include <string>
#include <vector>

#include "services/core/registry.hpp"

namespace lumaquill::services {

struct RouteMatch {
  /// Null when nothing answers this method and path.
  const Route* route = nullptr;
  Json path_values;
  /// Whether any method is answered at this path.
  bool path_known = false;
};

/// Finds the route of a request. A route with fewer placeholders wins over one with more.
class Router {
 public:
  explicit Router(std::vector<Route> routes);

  [[nodiscard]] RouteMatch match(const Request& request) const;

 private:
  struct Entry {
    Route route;
    std::vector<std::string> pattern;
  };

  std::vector<Entry> entries_;
};

}  // namespace lumaquill::services
