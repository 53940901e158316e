#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "services/core/call.hpp"
#include "services/core/fields.hpp"
#include "services/core/refusal.hpp"
#include "services/tables/declaration.hpp"

namespace lumaquill::services {

enum class Audience { anyone, signed_in, teachers, admins };

/// The transaction that surrounds a handler. One that waits on something slow (a password hash, a child
/// process, another server) takes `none` and opens short transactions of its own.
enum class Access { read, write, none };

constexpr std::size_t kDefaultMaxBodyBytes = 1 << 20;

/// A function under /rest/v1/rpc/. One that only reads also answers GET, with its arguments as texts.
/// When it returns a list, `order`, `limit` and `offset` in the query apply to that.
struct Rpc {
  std::string name;
  Access access;
  std::function<Json(Call&, const Fields& arguments)> run;
  Audience audience = Audience::signed_in;
  std::size_t max_body_bytes = kDefaultMaxBodyBytes;
};

/// Any other endpoint.
struct Route {
  std::string method;
  /// "{name}" stands for one segment and a last "{name...}" for the rest; the handler gets them by name.
  std::string path;
  Access access;
  std::function<Response(Call&, const Fields& path_values)> run;
  Audience audience = Audience::signed_in;
  std::size_t max_body_bytes = kDefaultMaxBodyBytes;
  /// Spells a refusal's body where the route's service has its own way.
  std::function<Json(const Refusal&)> describe_refusal;
  /// Whether the `apikey` header must name the deployment's client.
  bool needs_client_key = false;
  /// When the body is a list, how many items it may have.
  std::size_t max_list_items = std::numeric_limits<std::size_t>::max();
  /// Whether the body is JSON, which is read before the handler runs.
  bool takes_json = true;
};

/// All that the services answer. Each area adds its own in `register_<area>()`; see areas.cpp.
/// Handlers run on many threads at once, so state that they capture needs its own lock.
struct Registry {
  std::vector<TableDeclaration> tables;
  std::vector<Rpc> rpcs;
  std::vector<Route> routes;
};

}  // namespace lumaquill::services
