/*
 * Describes tools as JSON Schema and lets them call handlers that are already registered. Both
 * lookups run while tools are being added and throw if the target is absent, so a wrong
 * registration order shows at once and not at the first call.
 */
#include "services/remote_tools/tool.hpp"

#include <algorithm>

namespace lumaquill::services::remote_tools {
namespace {

// Calls itself for a list: `items` with the members `word` and `meaning` becomes an array whose
// elements are objects requiring both. The ban on additional properties tells the client in
// advance what refuse_unknown_arguments enforces at the top level.
Json object_schema(const std::vector<Parameter>& parameters) {
  auto properties = Json::object();
  auto required = Json::array();
  for (const auto& parameter : parameters) {
    auto& property = properties[parameter.name];
    property = {{"type", parameter.type}, {"description", parameter.description}};
    if (!parameter.members.empty()) property["items"] = object_schema(parameter.members);
    if (parameter.required) required.push_back(parameter.name);
  }
  return {{"type", "object"},
          {"properties", properties},
          {"required", required},
          {"additionalProperties", false}};
}

// The registered path is used literally, so this suits only routes without placeholders in their
// path.
Request request_for(const Route& route, const Json& arguments) {
  Request request{.method = route.method, .path = route.path};
  if (route.method == "GET") {
    for (const auto& [name, value] : arguments.items()) request.query.emplace_back(name, value);
  } else {
    request.body = to_json_text(arguments);
  }
  return request;
}

}  // namespace

Parameter optional(Parameter parameter) {
  parameter.required = false;
  return parameter;
}

Parameter operation_id_parameter() {
  return {"operationId", "string", "这次写入的 UUID；重试时保持它和内容都不变"};
}

// One shared scope is enough. A tool that lists no scopes is allowed to no key.
bool Tool::is_allowed_by(const Grant& grant) const {
  return std::ranges::find_first_of(scopes, grant.scopes) != scopes.end();
}

Json Tool::describe() const {
  return {{"name", name}, {"description", description}, {"inputSchema", object_schema(parameters)}};
}

Handler rpc_handler(const Registry& registry, std::string_view name) {
  const auto rpc = std::ranges::find(registry.rpcs, name, &Rpc::name);
  if (rpc == registry.rpcs.end()) throw std::logic_error(fmt::format("{} is not registered yet", name));
  // Copies the function, since later registrations may move the elements of the vector.
  return [run = rpc->run](Call& call, const Json& arguments) { return run(call, Fields(arguments)); };
}

Handler route_handler(const Registry& registry, std::string_view method, std::string_view path) {
  const auto found = std::ranges::find_if(
      registry.routes, [&](const Route& route) { return route.method == method && route.path == path; });
  if (found == registry.routes.end()) throw std::logic_error(fmt::format("{} is not registered yet", path));
  return [route = *found](Call& call, const Json& arguments) {
    const auto request = request_for(route, arguments);
    const auto no_path_values = Json::object();
    const auto* body = route.method == "GET" ? &no_path_values : &arguments;
    // The inner call works on the same database, caller and time as the tool, and so inside its
    // transaction. The route's own access setting is not applied here, so the tool must declare
    // one that is strong enough.
    Call inner{call.environment, request, call.db, call.caller, call.now, body};
    return Json::parse(route.run(inner, Fields(no_path_values)).body);
  };
}

}  // namespace lumaquill::services::remote_tools
