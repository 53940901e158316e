#include "services/auth/auth.hpp"

#include "services/auth/email_change.hpp"
#include "services/auth/passwords.hpp"
#include "services/auth/sessions.hpp"
#include "services/auth/users.hpp"
#include "services/core/throttle.hpp"
#include "support/text.hpp"

namespace lumaquill::services {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kMaxAuthBodyBytes = 16 << 10;
constexpr Range kRefreshTokenCharacters = {0, 512};

/// A whole class may sit behind one address. An account is throttled per address, so that a stranger
/// cannot lock its owner out.
struct Throttles {
  Throttle failures_per_account{10, 5min};
  Throttle failures_per_address{200, 5min};
  Throttle sign_ups_per_address{200, 5min};
};

Refusal invalid_credentials() {
  return {400, "invalid_credentials", "Invalid login credentials"};
}

std::string display_name_of(const Fields& body) {
  if (!body.has("data") || !body.object("data").has("display_name")) return "";
  return trim(body.object("data").text("display_name", {0, kMaxDisplayNameCharacters}));
}

Json sign_up(Call& call, const Fields& body, Throttles& throttles) {
  NewAccount account{.email = checked_email(body.text("email", kEmailCharacters)),
                     .display_name = display_name_of(body)};
  throttles.sign_ups_per_address.count(call.request.peer_address, call.now);
  account.password_hash = hash_new_password(body.text("password", kPasswordCharacters));

  Transaction transaction(call.db, Transaction::Kind::write);
  auto answer = open_session(call, create_account(call.db, account, call.now));
  transaction.commit();
  return answer;
}

Json sign_in(Call& call, const Fields& body, Throttles& throttles) {
  const auto email = normalize_email(body.text("email", kEmailCharacters));
  const auto password = body.text("password", kPasswordCharacters);
  const auto& address = call.request.peer_address;
  const auto account_key = address + " " + email;
  throttles.failures_per_account.count(account_key, call.now);
  throttles.failures_per_address.count(address, call.now);
  const auto hash = call.db.value("SELECT password_hash FROM accounts WHERE email = ?1", {email});
  if (!password_matches(hash, password)) throw invalid_credentials();
  throttles.failures_per_account.refund(account_key);
  throttles.failures_per_address.refund(address);

  // The password may have been changed while it was being checked.
  Transaction transaction(call.db, Transaction::Kind::write);
  const auto id =
      call.db.value("SELECT id FROM accounts WHERE email = ?1 AND password_hash = ?2", {email, hash});
  if (id.is_null()) throw invalid_credentials();
  auto answer = open_session(call, id);
  transaction.commit();
  return answer;
}

Json grant_token(Call& call, const Fields& body, Throttles& throttles) {
  const auto grant = call.request.parameter("grant_type");
  if (grant == "password") return sign_in(call, body, throttles);
  if (grant != "refresh_token") throw Refusal(400, "unsupported_grant_type", "Unsupported grant type");
  Transaction transaction(call.db, Transaction::Kind::write);
  auto answer = refresh_session(call, body.text("refresh_token", kRefreshTokenCharacters));
  transaction.commit();
  return answer;
}

/// Whoever knew the old password loses their sessions, and any change of address that they began.
void change_password(Call& call, const std::string& hash) {
  call.db.execute("UPDATE accounts SET password_hash = ?2, updated_at = ?3 WHERE id = ?1",
                  {call.caller.id, hash, call.now_iso()});
  call.db.execute("DELETE FROM sessions WHERE user_id = ?1 AND id <> ?2",
                  {call.caller.id, call.caller.session_id});
  call.db.execute("DELETE FROM email_changes WHERE user_id = ?1", {call.caller.id});
}

Response read_user(Call& call, const Fields&) {
  return json_response(describe_user(call, call.caller.id));
}

Response update_user(Call& call, const Fields&) {
  const auto& json = json_body(call);
  const Fields body(json);
  const auto email = body.has("email") ? checked_email(body.text("email", kEmailCharacters)) : "";
  const auto hash = body.has("password") ? hash_new_password(body.text("password", kPasswordCharacters)) : "";

  Transaction transaction(call.db, Transaction::Kind::write);
  call.caller = authenticate(call, bearer_token(call.request));
  if (!hash.empty()) change_password(call, hash);
  if (!email.empty()) request_email_change(call, email);
  const auto user = describe_user(call, call.caller.id);
  transaction.commit();
  return json_response(user);
}

Response sign_out(Call& call, const Fields&) {
  call.db.execute("DELETE FROM sessions WHERE id = ?1", {call.caller.session_id});
  return no_content();
}

Json describe_refusal(const Refusal& refusal) {
  return {{"code", refusal.code}, {"error_code", refusal.code}, {"message", refusal.what()}};
}

}  // namespace

void register_auth(Registry& registry) {
  const auto throttles = std::make_shared<Throttles>();
  const auto throttled = [&](Json (*handle)(Call&, const Fields&, Throttles&)) {
    return [throttles, handle](Call& call, const Fields&) {
      const auto& body = json_body(call);
      return json_response(handle(call, Fields(body), *throttles));
    };
  };
  const auto add = [&](Route route) {
    route.max_body_bytes = kMaxAuthBodyBytes;
    route.describe_refusal = describe_refusal;
    route.needs_client_key = true;
    registry.routes.push_back(std::move(route));
  };
  add({"POST", "/auth/v1/signup", Access::none, throttled(sign_up), Audience::anyone});
  add({"POST", "/auth/v1/token", Access::none, throttled(grant_token), Audience::anyone});
  add({"GET", "/auth/v1/user", Access::read, read_user});
  add({"PUT", "/auth/v1/user", Access::none, update_user});
  add({"POST", "/auth/v1/logout", Access::write, sign_out});
  registry.routes.push_back(
      {"GET", kEmailConfirmationPath, Access::write, confirm_email_change, Audience::anyone});
}

}  // namespace lumaquill::services
