#include "services/auth/auth.hpp"

#include "services/auth/email_change.hpp"
#include "services/auth/known_devices.hpp"
#include "services/auth/mail_relay.hpp"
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

/// Guessing is bounded per account and per address, yet a stranger's guesses must never make the owner's
/// correct password fail. The request alone cannot tell them apart: a whole class may sit behind one address,
/// and on a single machine everybody is loopback. Nor can a correct password be let through past the bound,
/// for then every attempt beyond it would still be a guess. So the owner is told apart by the device: every
/// sign-in sets a key that only the web view that signed in holds. A device known to the account is bounded
/// by its own failures alone; every other attempt shares the account's bound and the address's. A stranger
/// can thus hold off the account's new devices for a while, but never one that has signed in to it before.
struct Throttles {
  Throttle failures_per_known_device{10, 5min};
  Throttle failures_per_account{10, 5min};
  Throttle failures_per_address{200, 5min};
  Throttle sign_ups_per_address{200, 5min};
};

/// Counts one attempt against each of its bounds before the password is checked, so that attempts side by
/// side stay within them too; an attempt that succeeds is taken back.
class CountedAttempt {
 public:
  CountedAttempt(std::initializer_list<std::pair<Throttle*, std::string>> counts, Time now)
      : counts_(counts) {
    for (auto& [throttle, key] : counts_) throttle->count(key, now);
  }

  void succeeded() {
    for (auto& [throttle, key] : counts_) throttle->refund(key);
  }

 private:
  std::vector<std::pair<Throttle*, std::string>> counts_;
};

Refusal invalid_credentials() {
  return {400, "invalid_credentials", "Invalid login credentials"};
}

std::string display_name_of(const Fields& body) {
  if (!body.has("data") || !body.object("data").has("display_name")) return "";
  return trim(body.object("data").text("display_name", {0, kMaxDisplayNameCharacters}));
}

Response signed_in(Call& call, const std::string& user_id) {
  auto answer = json_response(open_session(call, user_id));
  remember_device(call, user_id, answer);
  return answer;
}

Response sign_up(Call& call, const Fields& body, Throttles& throttles) {
  NewAccount account{.email = checked_email(body.text("email", kEmailCharacters)),
                     .display_name = display_name_of(body)};
  throttles.sign_ups_per_address.count(call.request.peer_address, call.now);
  account.password_hash = hash_new_password(body.text("password", kPasswordCharacters));

  Transaction transaction(call.db, Transaction::Kind::write);
  auto answer = signed_in(call, create_account(call.db, account, call.now));
  transaction.commit();
  return answer;
}

Response sign_in(Call& call, const Fields& body, Throttles& throttles) {
  const auto email = normalize_email(body.text("email", kEmailCharacters));
  const auto password = body.text("password", kPasswordCharacters);
  const auto account = call.db.row("SELECT id, password_hash FROM accounts WHERE email = ?1", {email});
  const auto id = account.is_null() ? "" : account["id"].get<std::string>();
  const auto device = device_key_hash(call.request);
  // Accounts that do not exist are counted like the others, so that the answers do not tell which do. The
  // address comes first, so that an address past its bound adds no more accounts to remember.
  auto attempt = is_known_device(call, id, device)
                     ? CountedAttempt({{&throttles.failures_per_known_device, device + " " + id}}, call.now)
                     : CountedAttempt({{&throttles.failures_per_address, call.request.peer_address},
                                       {&throttles.failures_per_account, email}},
                                      call.now);
  const auto hash = account.is_null() ? Json() : account["password_hash"];
  if (!password_matches(hash, password)) throw invalid_credentials();
  attempt.succeeded();

  // The password may have been changed while it was being checked.
  Transaction transaction(call.db, Transaction::Kind::write);
  if (!call.db.exists("SELECT 1 FROM accounts WHERE id = ?1 AND password_hash = ?2", {id, hash})) {
    throw invalid_credentials();
  }
  auto answer = signed_in(call, id);
  transaction.commit();
  return answer;
}

Response grant_token(Call& call, const Fields& body, Throttles& throttles) {
  const auto grant = call.request.parameter("grant_type");
  if (grant == "password") return sign_in(call, body, throttles);
  if (grant != "refresh_token") throw Refusal(400, "unsupported_grant_type", "Unsupported grant type");
  Transaction transaction(call.db, Transaction::Kind::write);
  auto answer = refresh_session(call, body.text("refresh_token", kRefreshTokenCharacters));
  transaction.commit();
  return json_response(answer);
}

/// Whoever knew the old password loses their sessions, any change of address that they began, and the devices
/// that it made known.
void change_password(Call& call, const std::string& hash) {
  call.db.execute("UPDATE accounts SET password_hash = ?2, updated_at = ?3 WHERE id = ?1",
                  {call.caller.id, hash, call.now_iso()});
  call.db.execute("DELETE FROM sessions WHERE user_id = ?1 AND id <> ?2",
                  {call.caller.id, call.caller.session_id});
  call.db.execute("DELETE FROM email_changes WHERE user_id = ?1", {call.caller.id});
  forget_devices(call);
}

Response read_user(Call& call, const Fields&) {
  return json_response(describe_user(call, call.caller.id));
}

/// A confirmation goes out through the relay only once the change is committed, and the request does not wait
/// for it.
Response update_user(Call& call, MailCarrier& carrier) {
  const auto json = json_body(call.request);
  const Fields body(json);
  const auto email = body.has("email") ? checked_email(body.text("email", kEmailCharacters)) : "";
  const auto hash = body.has("password") ? hash_new_password(body.text("password", kPasswordCharacters)) : "";

  Transaction transaction(call.db, Transaction::Kind::write);
  call.caller = authenticate(call, bearer_token(call.request));
  if (!hash.empty()) change_password(call, hash);
  std::optional<Mail> confirmation;
  if (!email.empty()) confirmation = request_email_change(call, email);
  const auto user = describe_user(call, call.caller.id);
  transaction.commit();
  if (confirmation) {
    const auto name = outbox_file(call.environment, call.caller.id).filename().string();
    carrier.post(call.environment, "outbox/" + name, confirmation->recipient, confirmation->message);
  }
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
  const auto throttled = [&](Response (*handle)(Call&, const Fields&, Throttles&)) {
    return [throttles, handle](Call& call, const Fields&) {
      const auto body = json_body(call.request);
      return handle(call, Fields(body), *throttles);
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
  const auto carrier = std::make_shared<MailCarrier>();
  add({"PUT", "/auth/v1/user", Access::none,
       [carrier](Call& call, const Fields&) { return update_user(call, *carrier); }});
  add({"POST", "/auth/v1/logout", Access::write, sign_out});
  registry.routes.push_back(
      {"GET", kEmailConfirmationPath, Access::write, confirm_email_change, Audience::anyone});
}

}  // namespace lumaquill::services
