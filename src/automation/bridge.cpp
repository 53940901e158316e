#include "automation/bridge.hpp"

#include "platform/directories.hpp"
#include "support/crypto.hpp"

namespace lumaquill::automation {
namespace {

using platform::LocalConnection;
using std::chrono::steady_clock;

constexpr auto kRequestEvent = "lumaquill:automation-request";
constexpr std::size_t kReadBytes = 8192;
constexpr std::size_t kRequestIdBytes = 32;
constexpr std::chrono::seconds kTimeForLastAnswers(1);

/// Nothing when the read failed, and there is nobody to answer.
std::optional<Outcome<std::string>> read_request_line(const LocalConnection& client,
                                                      platform::Deadline deadline) {
  const auto not_one_line = refusal("INVALID_REQUEST", "每次连接只接受一行 JSON 请求");
  std::string line;
  while (line.size() <= kMaxLineBytes) {
    const auto piece = client.read(kReadBytes, deadline);
    if (!piece && piece.error() == LocalConnection::ReadError::failed) return std::nullopt;
    if (!piece) return refusal("REQUEST_TIMEOUT", "读取本机请求超时");
    if (piece->empty()) return not_one_line;

    line += *piece;
    if (const auto end = piece->find('\n'); end != piece->npos) {
      return end + 1 == piece->size() ? Outcome<std::string>(std::move(line)) : not_one_line;
    }
  }
  // Validation refuses it for its size.
  return line;
}

AutomationResponse ask_page(AutomationState& state, shell::Application& application,
                            AutomationRequest request) {
  // The tool's own request id is not used: only the page may know the one that answers a request.
  const auto id = to_hex(random_bytes(kRequestIdBytes));
  const bool has_effect = request.has_effect;
  auto pending = state.registry.register_pending_request(std::move(request), id);
  RETURN_IF_FAILED(pending);
  // Without the window the tool is told so at once, instead of when the page's time is up.
  application.emit_to(kPageWindowLabel, kRequestEvent, std::move(pending->event), [&state, id] {
    static_cast<void>(state.registry.respond(id, refusal("APP_UNAVAILABLE", "澜羽窗口尚未就绪")));
  });

  const bool answered = pending->reply.wait_for(state.timeouts.page) == std::future_status::ready;
  // An answer that the page was told is accepted must reach the tool, however late it came.
  if (answered || !state.registry.remove_pending_request(id)) return pending->reply.get();
  return has_effect
             ? refusal("OPERATION_RESULT_UNKNOWN", "操作结果尚未确认，请使用原操作编号查询，不要重复导入")
             : refusal("REQUEST_TIMEOUT", "等待澜羽响应超时");
}

void handle_automation_connection(AutomationState& state, shell::Application& application,
                                  const LocalConnection& client) {
  const auto line = read_request_line(client, steady_clock::now() + state.timeouts.client);
  if (!line) return;
  const auto response = line->and_then(validate_automation_request).and_then([&](AutomationRequest request) {
    return ask_page(state, application, std::move(request));
  });
  client.write(response_line(response), steady_clock::now() + state.timeouts.client);
}

void release_bridge(AutomationState& state) {
  const std::scoped_lock lock(state.bridge_mutex);
  state.bridge.reset();
}

void serve_automation_pipe(AutomationState& state, shell::Application& application,
                           const platform::LocalListener& listener) {
  while (auto accepted = listener.accept()) {
    if (!state.permits.try_acquire()) continue;
    application.spawn(
        [&state, &application, client = std::make_shared<LocalConnection>(std::move(*accepted))] {
          handle_automation_connection(state, application, *client);
          // Before the client sees the end of its answer, so that its next connection finds the place free.
          state.permits.release();
          client->finish_writing();
        });
  }
  release_bridge(state);
}

}  // namespace

Result<void> start_automation_bridge(AutomationState& state, shell::Application& application) {
  auto handle = AutomationBridgeHandle::open(platform::local_app_data_directory() / "Lumaquill");
  RETURN_IF_FAILED(handle);
  const std::scoped_lock lock(state.bridge_mutex);
  state.bridge = std::move(*handle);
  application.spawn([&state, &application, listener = state.bridge->listener()] {
    serve_automation_pipe(state, application, *listener);
  });
  return {};
}

void clear_automation_on_exit(AutomationState& state) {
  state.registry.set_automation_account(std::nullopt);
  release_bridge(state);
  // The process waits for no task, so the answers just given are waited for here.
  const auto deadline = steady_clock::now() + kTimeForLastAnswers;
  for (std::ptrdiff_t ended = 0; ended < kMaxClients && state.permits.try_acquire_until(deadline);) ++ended;
}

}  // namespace lumaquill::automation
