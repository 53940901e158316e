/*
 * Turns each registered function into HTTP routes. A request's arguments come from the JSON body
 * on POST and from the query string otherwise; the function runs, and an array result is then
 * sorted and cut here in memory, as its rows need not come from a table. The registry's functions
 * must be in place before the routes are added, since the loop sees just those already there.
 */
#include <algorithm>

#include "services/tables/query.hpp"
#include "services/tables/rest.hpp"

namespace lumaquill::services {
namespace {

constexpr auto kRpcPath = "/rest/v1/rpc/";

// Paging parameters are left out, so the function never sees them as arguments.
Json arguments_in_query(const Request& request) {
  auto arguments = Json::object();
  for (const auto& [name, value] : request.query) {
    if (!is_paging_parameter(name)) arguments[name] = value;
  }
  return arguments;
}

bool comes_before(const Json& left_row, const Json& right_row, const std::vector<OrderTerm>& order) {
  for (const auto& term : order) {
    const auto& left = member(left_row, term.column);
    const auto& right = member(right_row, term.column);
    if (left == right) continue;
    // Nulls go by `nulls_first` alone, whatever the direction: with it false, a null left gives
    // false and a null right gives true.
    if (left.is_null() || right.is_null()) return left.is_null() == term.nulls_first;
    return term.descending ? right < left : left < right;
  }
  return false;
}

void apply_paging(Json::array_t& rows, const Paging& paging) {
  for (const auto& term : paging.order) {
    // The first row stands for all of them, and an empty result accepts any column name.
    if (!rows.empty() && !rows.front().contains(term.column)) {
      throw Refusal(400, "42703", fmt::format("column {} does not exist", term.column));
    }
  }
  if (!paging.order.empty()) {
    std::stable_sort(rows.begin(), rows.end(), [&](const Json& left, const Json& right) {
      return comes_before(left, right, paging.order);
    });
  }
  // An offset past the end empties the list: 10 with three rows erases three.
  rows.erase(rows.begin(), rows.begin() + std::min(paging.offset, std::ssize(rows)));
  // The size check matters because resize would pad a shorter result with nulls.
  if (paging.limit && *paging.limit < std::ssize(rows)) rows.resize(static_cast<std::size_t>(*paging.limit));
}

Route route_of(const Rpc& rpc, const char* method) {
  const auto run = [function = rpc.run](Call& call, const Fields&) {
    const auto paging = parse_paging(call.request);
    const auto in_query = call.request.method == "POST" ? Json() : arguments_in_query(call.request);
    auto result = function(call, Fields(call.request.method == "POST" ? json_body(call) : in_query));
    if (result.is_array()) apply_paging(result.get_ref<Json::array_t&>(), paging);
    return json_response(result);
  };
  return {.method = method,
          .path = kRpcPath + rpc.name,
          .access = rpc.access,
          .run = run,
          .audience = rpc.audience,
          .max_body_bytes = rpc.max_body_bytes,
          .needs_client_key = true};
}

Response unknown_function(Call&, const Fields& path) {
  throw Refusal(404, "PGRST202",
                fmt::format("Could not find the function public.{} in the schema cache",
                            path.json()["name"].get<std::string>()));
}

}  // namespace

void add_rpc_routes(Registry& registry) {
  for (const auto& rpc : registry.rpcs) {
    registry.routes.push_back(route_of(rpc, "POST"));
    // A function that is not `Access::read` gets no GET route of its own.
    if (rpc.access == Access::read) registry.routes.push_back(route_of(rpc, "GET"));
  }
  for (const auto* method : {"GET", "POST"}) {
    registry.routes.push_back({.method = method,
                               .path = std::string(kRpcPath) + "{name}",
                               .access = Access::none,
                               .run = unknown_function,
                               .needs_client_key = true});
  }
}

}  // namespace lumaquill::services
