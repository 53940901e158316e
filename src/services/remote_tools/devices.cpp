/*
 * Carries requests to a learner's page and brings back the answers. Device::ask enters a request
 * id in the map and sends the message; received stores the page's answer under that id and wakes
 * the threads that wait; the asking thread then takes it out. Devices keeps one connection per
 * user and device id. Each class has its own mutex, and where both are held, the list's is taken
 * before the device's.
 */
#include "services/remote_tools/devices.hpp"

#include <algorithm>

#include "services/core/refusal.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services::remote_tools {
namespace {

using namespace std::chrono_literals;

// The page refuses a deadline more than 120 s ahead of its own clock, which may be behind ours.
constexpr auto kAnswerLimit = 100s;
// The longest single sleep in await_answer. It bounds how long a withdrawn grant or a passed
// deadline goes unnoticed, to about half a second.
constexpr auto kGrantCheckInterval = 500ms;
constexpr std::size_t kMostRequestsPerDevice = 8;
constexpr int kNormalClosure = 1000;

// Used when the page may have done the work though no usable answer came, so the caller is told to
// look the operation up and not that it failed.
Refusal result_unknown() {
  return {504, "OPERATION_RESULT_UNKNOWN", "请求结果尚未确认，请按原 operationId 查询"};
}

// A failure is passed on only if its code and message are both strings. Anything else leaves the
// outcome open.
Json result_of(const Json& answer) {
  if (member(answer, "ok") == true) return member(answer, "result");
  const auto& code = member(member(answer, "error"), "code");
  const auto& message = member(member(answer, "error"), "message");
  if (!code.is_string() || !message.is_string()) throw result_unknown();
  throw Refusal(422, code, message);
}

}  // namespace

void Device::opened(std::shared_ptr<WebSocket> socket) {
  const std::lock_guard lock(mutex_);
  socket_ = std::move(socket);
}

void Device::received(const std::string& text) {
  auto message = parse_json(text);
  if (!message || member(*message, "type") != "result" || !member(*message, "requestId").is_string()) return;
  const std::lock_guard lock(mutex_);
  const auto waiting = answers_.find(member(*message, "requestId"));
  // An answer that comes after its request was called off finds no entry and is dropped.
  if (waiting == answers_.end()) return;
  waiting->second = std::move(*message);
  // All requests of the device wait on one condition, and waking a single thread might wake the
  // wrong one.
  changed_.notify_all();
}

void Device::disconnect(const std::string& reason) {
  const std::lock_guard lock(mutex_);
  // The exchange empties socket_, so a second call closes nothing. Waiting threads wake, see no
  // socket and give up.
  if (const auto socket = std::exchange(socket_, nullptr)) socket->close(kNormalClosure, reason);
  changed_.notify_all();
}

Json Device::ask(const std::string& method, const Json& params, const Clock& clock,
                 const std::function<void()>& check_grant) {
  const auto request_id = random_uuid();
  const Time deadline = clock() + kAnswerLimit;
  // This stands outside the try block because a refusal in begin comes before the id is stored,
  // which leaves nothing to cancel.
  begin(request_id, to_json_text({{"type", "request"},
                                  {"requestId", request_id},
                                  {"method", method},
                                  {"params", params},
                                  {"deadlineAt", deadline.time_since_epoch().count()}}));
  Json answer;
  try {
    while (answer.is_null()) {
      if (clock() >= deadline) throw result_unknown();
      answer = await_answer(request_id);
      // Runs once more after the answer has come, so a result is not handed over on a grant that
      // has just ended.
      check_grant();
    }
  } catch (...) {
    // Frees the entry, which would otherwise go on counting towards the device's limit of eight.
    cancel(request_id);
    throw;
  }
  return result_of(answer);
}

void Device::begin(const std::string& request_id, std::string message) {
  if (message.size() > kLargestMessageBytes) {
    throw Refusal(413, "REQUEST_TOO_LARGE", "文章请求超过接口上限，请分篇处理");
  }
  const std::lock_guard lock(mutex_);
  if (!socket_) throw Refusal(404, "DEVICE_OFFLINE", "设备刚刚断开，请稍后重试");
  // Eight requests may be open at once, and the ninth is refused.
  if (answers_.size() >= kMostRequestsPerDevice) throw Refusal(429, "DEVICE_BUSY", "设备正忙，请稍后重试");
  // Stored before sending, and under the same lock that received takes, so even an immediate
  // answer finds its entry.
  answers_[request_id] = nullptr;
  socket_->send(std::move(message));
}

Json Device::await_answer(const std::string& request_id) {
  std::unique_lock lock(mutex_);
  // References into a std::map stay valid while other requests add or erase entries, which happens
  // when the wait lets go of the lock.
  const auto& answer = answers_.at(request_id);
  changed_.wait_for(lock, kGrantCheckInterval, [&] { return !answer.is_null() || !socket_; });
  // Looked at before the socket, so an answer that arrived just before the connection closed still
  // counts.
  if (!answer.is_null()) return std::move(answers_.extract(request_id).mapped());
  if (!socket_) throw result_unknown();
  return nullptr;
}

void Device::cancel(const std::string& request_id) {
  const std::lock_guard lock(mutex_);
  // The page is told only if the entry was still there. After an answer has been taken out, there
  // is nothing to call off.
  if (answers_.erase(request_id) > 0 && socket_) {
    socket_->send(to_json_text({{"type", "cancel"}, {"requestId", request_id}}));
  }
}

void Devices::add(const std::shared_ptr<Device>& device) {
  const std::lock_guard lock(mutex_);
  const auto earlier = std::ranges::find_if(online_, [&](const auto& other) {
    return other->identity.user_id == device->identity.user_id && other->identity.id == device->identity.id;
  });
  if (earlier == online_.end()) return online_.push_back(device);
  // The newer connection takes the slot first, then the older one is closed and its waiting
  // requests end.
  std::exchange(*earlier, device)->disconnect("Replaced by a newer connection");
}

void Devices::remove(const std::shared_ptr<Device>& device) {
  device->disconnect("Session ended");
  const std::lock_guard lock(mutex_);
  // Compares pointers and not ids, so the late closing of a replaced connection does not remove
  // its successor.
  std::erase(online_, device);
}

// Copies the caller's devices under the lock and checks their sessions after releasing it. remove
// takes the same mutex, which is not recursive, so calling it with the lock held would deadlock.
std::vector<std::shared_ptr<Device>> Devices::of_caller(const Call& call) {
  std::vector<std::shared_ptr<Device>> own;
  {
    const std::lock_guard lock(mutex_);
    std::ranges::copy_if(online_, std::back_inserter(own),
                         [&](const auto& device) { return device->identity.user_id == call.caller.id; });
  }
  std::vector<std::shared_ptr<Device>> signed_in;
  for (const auto& device : own) {
    if (call.db.exists("SELECT 1 FROM sessions WHERE id = ?1", {device->identity.session_id})) {
      signed_in.push_back(device);
    } else {
      remove(device);
    }
  }
  return signed_in;
}

}  // namespace lumaquill::services::remote_tools
