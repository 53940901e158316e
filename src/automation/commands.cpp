/*
 * Lets the page manage outside tools: who is signed in, which connections exist, and how a waiting
 * request is answered. automation_commands() puts a check of the calling window before each
 * handler, which then reads its arguments and works on the shared registry. An answer given here
 * fulfils the promise that ask_page() in the bridge waits on. automation_client_config() leaves
 * the registry alone and looks at the disk instead.
 */
#include "automation/commands.hpp"

#include "platform/file.hpp"
#include "shell/arguments.hpp"
#include "support/characters.hpp"

namespace lumaquill::automation {
namespace {

namespace fs = std::filesystem;
using shell::Invocation;

constexpr std::size_t kMaxOwnerIdBytes = 100;
constexpr std::size_t kMaxSessionKeyBytes = 500;
constexpr std::size_t kMaxCodeBytes = 100;
constexpr std::size_t kMaxMessageBytes = 4000;

/// The page's answer as it came: of the right types, but not yet known to make sense.
struct PageAnswer {
  bool ok;
  Json result;
  std::optional<AutomationError> error;
};

Result<PageAnswer> parse_answer(const Json& answer) {
  const auto& error = member(answer, "error");
  if (!member(answer, "ok").is_boolean()) return failure("`ok` must be a boolean");
  // `ok` is present by now, so the size must be one plus the optional keys that exist.
  // {"ok":true,"result":{},"note":1} has three keys where only two are accounted for, and is
  // refused.
  if (answer.size() != 1 + answer.count("result") + answer.count("error")) return failure("unknown key");
  PageAnswer parsed{answer["ok"], member(answer, "result")};
  if (error.is_null()) return parsed;
  if (!member(error, "code").is_string() || !member(error, "message").is_string() || error.size() != 2) {
    return failure("`error` must have a code and a message, and nothing else");
  }
  parsed.error = {error["code"], error["message"]};
  return parsed;
}

bool fits(const std::string& text, std::size_t most_bytes) {
  return !text.empty() && text.size() <= most_bytes;
}

// Success needs a result that is not null and no error; failure needs the reverse, with a code and
// message neither empty nor over their limits. A method with nothing to return must therefore
// still answer with something like {}.
bool makes_sense(const PageAnswer& answer) {
  const auto& [ok, result, error] = answer;
  if (ok) return !result.is_null() && !error;
  return result.is_null() && error && fits(error->code, kMaxCodeBytes) &&
         fits(error->message, kMaxMessageBytes);
}

Result<Json> automation_set_account(AutomationRegistry& registry, const Invocation& call) {
  const auto owner_id = shell::optional_string_argument(call, "ownerId");
  RETURN_IF_FAILED(owner_id);
  const auto session_key = shell::optional_string_argument(call, "sessionKey");
  RETURN_IF_FAILED(session_key);
  // Only when both are absent does this sign out. With just one given, the call goes on to the
  // validity check.
  if (!*owner_id && !*session_key) return registry.set_automation_account(std::nullopt);

  const AutomationAccount account{owner_id->value_or(""), session_key->value_or("")};
  const auto is_valid = [](const std::string& text, std::size_t most) {
    return fits(text, most) && !is_blank(text);
  };
  if (!is_valid(account.owner_id, kMaxOwnerIdBytes) || !is_valid(account.session_key, kMaxSessionKeyBytes))
    return failure("账号身份无效");
  return registry.set_automation_account(account);
}

Result<Json> automation_connections(AutomationRegistry& registry, const Invocation&) {
  return registry.connections();
}

Result<Json> automation_revoke(AutomationRegistry& registry, const Invocation& call) {
  return shell::string_argument(call, "connectionId").map([&](const std::string& id) {
    return registry.revoke(id);
  });
}

Result<Json> automation_respond(AutomationRegistry& registry, const Invocation& call) {
  const auto id = shell::string_argument(call, "requestId");
  RETURN_IF_FAILED(id);
  auto answer = shell::record_argument(call, "response", parse_answer);
  RETURN_IF_FAILED(answer);
  // This returns before the registry is touched, so the request keeps waiting and the page can
  // still answer it until its time is up.
  if (!makes_sense(*answer)) return failure("自动化响应格式无效");
  auto response = answer->error ? AutomationResponse(tl::unexpect, *answer->error)
                                : AutomationResponse(std::move(answer->result));
  // Also false for a request that has timed out, was revoked or lost its account in the meantime.
  // The page then knows that the tool did not get this answer.
  if (!registry.respond(*id, std::move(response))) return failure("请求已结束或不存在");
  return Json{{"accepted", true}};
}

Result<Json> automation_client_config(const fs::path& resource_directory) {
  if (!resource_directory.is_absolute()) return failure("无法定位本机工具");
  const auto tool = resource_directory / "tools" / "lumaquill-tools.mjs";
  std::error_code unreadable;
  // The overload with an error code does not throw, so a path that cannot be examined counts as
  // not installed.
  if (!fs::is_regular_file(tool, unreadable)) return failure("本机工具未安装，请重新安装澜羽");
  const auto path = platform::display_path(tool);
  return Json{{"command", "node"}, {"args", Json::array({path, "mcp"})}, {"cliPath", path}};
}

}  // namespace

std::vector<shell::Command> automation_commands(AutomationState& state, fs::path resource_directory) {
  // Each row holds a reference to `state`, which must outlive the command table; `body` is copied
  // into it.
  const auto row = [&state](std::string_view name, auto body) {
    return shell::Command{name, shell::Command::Kind::synchronous,
                          [&state, body](const Invocation& call) -> Result<Json> {
                            if (call.window_label != kPageWindowLabel)
                              return failure("此窗口不能管理自动化连接");
                            return body(state.registry, call);
                          }};
  };
  return {
      row("automation_set_account", automation_set_account),
      row("automation_connections", automation_connections),
      row("automation_revoke", automation_revoke),
      row("automation_respond", automation_respond),
      row("automation_client_config",
          [resource_directory](auto&, auto&) { return automation_client_config(resource_directory); }),
  };
}

}  // namespace lumaquill::automation
