/*
 * Answers JSON-RPC messages posted to `/mcp`. A message is authenticated, parsed and checked for
 * its envelope, then dispatched by method; a tool call goes on through the scope check, the
 * argument check and a transaction of its own. Failures leave by three ways: a bad key escapes as
 * an exception, a protocol fault becomes a JSON-RPC error, and a refusal by a tool becomes an
 * ordinary result marked as an error.
 */
#include "services/remote_tools/mcp.hpp"

#include <fmt/ranges.h>

#include <algorithm>
#include <array>

namespace lumaquill::services::remote_tools {
namespace {

/// Newest first.
constexpr std::array<std::string_view, 3> kProtocolVersions = {"2025-11-25", "2025-06-18", "2025-03-26"};
constexpr auto kServerVersion = "1.0.0";

enum class RpcError { parse = -32700, invalid_request = -32600, no_method = -32601, invalid_params = -32602 };

Response rpc_result(const Json& id, Json result) {
  return json_response({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

// A null id means that the message itself was unusable, and only then is the HTTP status 400. An
// unknown method sent with id 7 is answered with status 200 and code -32601.
Response rpc_error(const Json& id, RpcError code, std::string_view message) {
  const Json error = {{"code", static_cast<int>(code)}, {"message", message}};
  return json_response({{"jsonrpc", "2.0"}, {"id", id}, {"error", error}}, id.is_null() ? 400 : 200);
}

// A version from the list is echoed, and anything else is answered with the newest: "2025-06-18"
// comes back unchanged, while an unlisted one gets "2025-11-25". The client then decides whether
// it can go on.
Json initialize(const Grant& grant, const Json& params) {
  const auto& asked = member(params, "protocolVersion");
  const bool known =
      std::ranges::any_of(kProtocolVersions, [&](auto version) { return asked == Json(version); });
  return {{"protocolVersion", known ? asked : Json(kProtocolVersions.front())},
          {"capabilities", {{"tools", Json::object()}}},
          {"serverInfo", {{"name", "lumaquill"}, {"version", kServerVersion}}},
          {"instructions",
           fmt::format("此密钥的权限：{}。只列出这些权限允许的工具；其他操作需要用户在澜羽创建相应的密钥。",
                       fmt::join(grant.scopes, "、"))}};
}

// Leaving a tool out is only a courtesy to the client. It can still name the tool in a call, so
// run_tool checks the scopes again.
Json list_tools(const std::vector<Tool>& tools, const Grant& grant) {
  auto allowed = Json::array();
  for (const auto& tool : tools) {
    if (tool.is_allowed_by(grant)) allowed.push_back(tool.describe());
  }
  return {{"tools", allowed}};
}

/// A misspelt optional argument would otherwise be dropped without a word, and with it a translation.
void refuse_unknown_arguments(const Tool& tool, const Fields& arguments) {
  for (const auto& argument : arguments.json().items()) {
    if (std::ranges::find(tool.parameters, argument.key(), &Parameter::name) == tool.parameters.end()) {
      throw bad_request(fmt::format("{} is not an argument of {}", argument.key(), tool.name));
    }
  }
}

// Scopes and argument names are checked before the transaction, so a call refused for either opens
// none. A tool with Access::none runs without a transaction and keeps the time already in the
// call.
Json run_tool(Call& call, const Tool& tool, const Grant& grant, const Fields& arguments) {
  if (!tool.is_allowed_by(grant)) {
    throw Refusal(403, "SCOPE_DENIED",
                  fmt::format("此密钥缺少 {} 权限，请在澜羽创建相应的密钥", fmt::join(tool.scopes, " 或 ")));
  }
  refuse_unknown_arguments(tool, arguments);
  if (tool.access == Access::none) return tool.run(call, arguments);

  Transaction transaction(call.db,
                          tool.access == Access::write ? Transaction::Kind::write : Transaction::Kind::read);
  // The clock is read once the transaction is open, so a wait for it does not leave the tool with
  // an old time. If the tool throws, the commit below is not reached.
  call.now = call.environment.clock();
  auto result = tool.run(call, arguments);
  transaction.commit();
  return result;
}

Json tool_answer(const Json& value, bool failed) {
  const Json text = {{"type", "text"}, {"text", to_json_text(value)}};
  return {{"content", Json::array({text})}, {"isError", failed}};
}

/// A refusal is the tool's result, so that the model can act on it. Its `fields` stay behind: they may hold
/// what this key has no right to read.
Json call_tool(Call& call, const Tool& tool, const Grant& grant, const Json& arguments) {
  // Stands in for omitted arguments, so that a tool without required ones can be called with none.
  const auto none = Json::object();
  try {
    return tool_answer(run_tool(call, tool, grant, Fields(arguments.is_null() ? none : arguments)), false);
  } catch (const Refusal& refusal) {
    return tool_answer({{"code", refusal.code}, {"message", refusal.what()}}, true);
  }
}

// Relies on answer having checked that `id` is a string or an integer and `method` a string; the
// request is const, so indexing an absent key would not create it.
Response answer_request(Call& call, const std::vector<Tool>& tools, const Grant& grant, const Json& request) {
  const auto& id = request["id"];
  const auto& method = request["method"];
  const auto& params = member(request, "params");
  if (method == "initialize") return rpc_result(id, initialize(grant, params));
  if (method == "ping") return rpc_result(id, Json::object());
  if (method == "tools/list") return rpc_result(id, list_tools(tools, grant));
  if (method != "tools/call") return rpc_error(id, RpcError::no_method, "Method not found");

  const auto tool =
      std::ranges::find_if(tools, [&](const Tool& known) { return member(params, "name") == known.name; });
  // An unknown tool is a fault of the protocol call, unlike a refusal from a tool that exists.
  if (tool == tools.end()) return rpc_error(id, RpcError::invalid_params, "Unknown tool");
  return rpc_result(id, call_tool(call, *tool, grant, member(params, "arguments")));
}

Response answer(Call& call, const std::vector<Tool>& tools) {
  // The key comes before the body, so a request without a valid one gets its 401 even when the
  // body is malformed.
  const auto grant = authenticate_key(call);
  call.caller = {.id = grant.user_id};

  const auto message = parse_json(call.request.body);
  if (!message) return rpc_error(nullptr, RpcError::parse, "Parse error");
  const auto& id = member(*message, "id");
  const bool well_formed = member(*message, "jsonrpc") == "2.0" && member(*message, "method").is_string();
  // A message without an id is a notification: it is acknowledged with 202 and nothing is run,
  // whatever its method. An explicit null id is not a notification and falls through to the error
  // below.
  if (well_formed && !message->contains("id")) return {.status = 202};
  if (!well_formed || !(id.is_string() || id.is_number_integer())) {
    return rpc_error(nullptr, RpcError::invalid_request, "Invalid Request");
  }
  return answer_request(call, tools, grant, *message);
}

}  // namespace

void register_mcp(Registry& registry, std::vector<Tool> tools) {
  // The closure owns the tools, which the route needs for as long as it is registered.
  auto run = [all = std::move(tools)](Call& call, const Fields&) { return answer(call, all); };
  // The route asks for neither a session nor a transaction, because answer checks the key and
  // run_tool opens what the chosen tool needs. The body is parsed in answer too, so a syntax error
  // can be reported as JSON-RPC.
  registry.routes.push_back({.method = "POST",
                             .path = "/mcp",
                             .access = Access::none,
                             .run = std::move(run),
                             .audience = Audience::anyone,
                             .max_body_bytes = kLargestMessageBytes,
                             .takes_json = false});
}

}  // namespace lumaquill::services::remote_tools
