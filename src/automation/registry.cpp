/*
 * Matches each tool request with the page's answer through a promise stored under the request's
 * id. register_pending_request() checks account, load and connection, then hands out the event and
 * the future; an answer, a revocation or a change of account takes the entry out and fulfils its
 * promise under the same lock. The private helpers take no lock and rely on their caller to hold
 * mutex_. An approved connect request becomes a connection, whose token later requests must
 * present.
 */
#include "automation/registry.hpp"

#include <algorithm>

#include "support/crypto.hpp"
#include "support/text.hpp"

namespace lumaquill::automation {
namespace {

constexpr std::size_t kMaxConnections = 8;
constexpr std::size_t kMaxPendingRequests = 4;
constexpr std::size_t kConnectionIdBytes = 16;
constexpr std::size_t kTokenBytes = 32;

bool is_approval(const Json& verdict) {
  const std::size_t known_keys = verdict.contains("scopes") ? 2 : 1;
  return member(verdict, "approved") == Json(true) && verdict.size() == known_keys;
}

}  // namespace

Outcome<AutomationRegistry::Registered> AutomationRegistry::register_pending_request(
    AutomationRequest request, const std::string& id) {
  const std::scoped_lock lock(mutex_);
  if (!account_) return refusal("AUTH_REQUIRED", "请先打开澜羽并登录");
  if (pending_.size() >= kMaxPendingRequests || pending_.contains(id))
    return refusal("BUSY", "本机接口正忙，请稍后重试");
  const auto connection =
      request.method == kConnectMethod ? requested_connection(request.params) : approved_connection(request);
  RETURN_IF_FAILED(connection);

  // An id that is already pending was refused above, so this never replaces a promise that someone
  // waits on.
  auto& pending = pending_[id] = {*connection};
  Json event = {{"requestId", id}, {"sessionKey", account_->session_key}, {"method", request.method}};
  event["params"] = std::move(request.params);
  if (!pending.asks_to_connect())
    event.update({{"connectionId", connection->id}, {"connectionName", connection->name}});
  return Registered{std::move(event), pending.reply.get_future()};
}

Outcome<AutomationRegistry::AutomationConnection> AutomationRegistry::requested_connection(
    const Json& params) const {
  // One connect request at a time keeps the limit exact. With seven connections one tool may ask,
  // and none can be added before its answer, so approve() reaches eight at most and need not count
  // again.
  const bool another_asks =
      std::ranges::any_of(pending_, [](const auto& entry) { return entry.second.asks_to_connect(); });
  if (connections_.size() >= kMaxConnections || another_asks)
    return refusal("BUSY", "请先处理或撤销已有连接");
  const auto scopes = parse_automation_scopes(params, all_scopes());
  if (!scopes) return refusal("INVALID_SCOPES", "请选择有效的本机文章权限");
  // The id stays empty, which marks the entry as asking to connect.
  return AutomationConnection{.name = trim(params.at("name").get<std::string>()), .scopes = *scopes};
}

Outcome<AutomationRegistry::AutomationConnection> AutomationRegistry::approved_connection(
    const AutomationRequest& request) const {
  const auto found = std::ranges::find_if(
      connections_, [&](const auto& known) { return secrets_equal(known.token, request.token); });
  if (found == connections_.end()) return refusal("AUTHORIZATION_REQUIRED", "连接未授权或已撤销，请重新连接");
  if (found->scopes.contains(request.scope)) return *found;
  return refusal("SCOPE_DENIED", request.scope == kReadScope ? "此连接没有读取文章的权限，请重新授权"
                                                             : "此连接没有编辑文章的权限，请重新授权");
}

bool AutomationRegistry::remove_pending_request(const std::string& id) {
  const std::scoped_lock lock(mutex_);
  // This erases without fulfilling the promise, so only the side that waits may call it. For a
  // registered id, false means that the reply is already set, because the other ways out of
  // pending_ set it under this same lock; the caller can then read its future without blocking.
  return pending_.erase(id) > 0;
}

bool AutomationRegistry::respond(const std::string& id, AutomationResponse response) {
  const std::scoped_lock lock(mutex_);
  // A change of account and a revocation end their requests at once, so one that is still here is in order.
  auto request = pending_.extract(id);
  if (!request) return false;
  auto& pending = request.mapped();
  // An error answer to a connect request goes to the tool as it is; only a success is examined as
  // a verdict.
  pending.reply.set_value(pending.asks_to_connect() && response ? approve(pending.connection, *response)
                                                                : std::move(response));
  return true;
}

AutomationResponse AutomationRegistry::approve(AutomationConnection requested, const Json& verdict) {
  if (!is_approval(verdict)) return refusal("CONNECTION_DENIED", "连接授权未获同意");
  const auto scopes = parse_automation_scopes(verdict, requested.scopes);
  // includes() needs both sets in the same order, which their shared type gives. A verdict without
  // `scopes` grants all that was asked; one that adds a scope is refused whole, not cut down.
  if (!scopes || !std::ranges::includes(requested.scopes, *scopes))
    return refusal("INVALID_SCOPES", "授权权限必须是本次请求权限的非空子集");

  const AutomationConnection made{to_hex(random_bytes(kConnectionIdBytes)), to_hex(random_bytes(kTokenBytes)),
                                  requested.name, *scopes, clock_()};
  const auto place_of = [](const AutomationConnection& connection) {
    return std::tie(connection.created_at, connection.id);
  };
  // Keeps the list sorted by time and then id, even if the clock steps back, so snapshots list the
  // oldest first.
  connections_.insert(std::ranges::upper_bound(connections_, place_of(made), {}, place_of), made);
  // The only time that the token leaves the host.
  return Json{{"connectionId", made.id}, {"token", made.token}, {"name", made.name}, {"scopes", made.scopes}};
}

Json AutomationRegistry::set_automation_account(std::optional<AutomationAccount> account) {
  const std::scoped_lock lock(mutex_);
  // Setting the same owner and session again changes nothing, so connections and waiting requests
  // survive it.
  if (account != account_) {
    account_ = std::move(account);
    connections_.clear();
    for (auto& [id, pending] : std::exchange(pending_, {})) {
      pending.reply.set_value(refusal("ACCOUNT_CHANGED", "账号已切换，请重新授权连接"));
    }
  }
  return snapshot();
}

Json AutomationRegistry::revoke(const std::string& connection_id) {
  const std::scoped_lock lock(mutex_);
  std::erase_if(connections_, [&](const auto& connection) { return connection.id == connection_id; });
  for (auto entry = pending_.begin(); entry != pending_.end();) {
    auto& pending = entry->second;
    // A connect request belongs to no connection yet, so a revocation leaves it waiting.
    if (pending.asks_to_connect() || pending.connection.id != connection_id) {
      ++entry;
      continue;
    }
    pending.reply.set_value(refusal("AUTHORIZATION_REQUIRED", "连接已撤销"));
    entry = pending_.erase(entry);
  }
  return snapshot();
}

Json AutomationRegistry::connections() const {
  const std::scoped_lock lock(mutex_);
  return snapshot();
}

Json AutomationRegistry::snapshot() const {
  auto summaries = Json::array();
  for (const auto& [id, token, name, scopes, created_at] : connections_) {
    // A time before the epoch is shown as 0.
    const auto milliseconds = std::max<std::int64_t>(0, created_at.time_since_epoch().count());
    summaries.push_back({{"id", id}, {"name", name}, {"createdAt", milliseconds}, {"scopes", scopes}});
  }
  return {{"ready", account_.has_value()}, {"connections", summaries}};
}

}  // namespace lumaquill::automation
