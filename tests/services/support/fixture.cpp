/*
 * Runs the services inside the test process on a temporary directory and lets tests send requests
 * as one of a fixed cast. The constructor applies extra schema, starts the services, leases a
 * database connection and then signs in the cast, so every later step can rely on stored accounts
 * and sessions. The callers kept in `cast_` supply the ids for placeholders and the sessions for
 * tokens. Requests pass from the shorthand methods through `send` to `send_bytes`, which fills in
 * the target, adds missing headers and collects the answer into a `Reply`.
 */
#include "services/support/fixture.hpp"

#include "services/accounts/accounts.hpp"
#include "services/auth/access_token.hpp"
#include "services/auth/sessions.hpp"
#include "services/auth/users.hpp"
#include "support/text.hpp"

namespace lumaquill::services {
namespace {

constexpr auto kClientKey = "test-client-key";
constexpr auto kStartTime = "2026-03-02T08:00:00Z";
// Both arrays are indexed by the value of `Who`, so their order must follow the enum. The role at
// index 0 is only a filler, since nobody gets no account.
constexpr std::array kNames = {"nobody", "owner", "other_user", "linked_teacher", "other_teacher", "admin"};
constexpr std::array kRoles = {Role::user,    Role::student, Role::student,
                               Role::teacher, Role::teacher, Role::admin};

/// A hash carries its own cost, so the cast can have the cheapest.
std::string cheap_hash(std::string_view password) {
  char hash[crypto_pwhash_STRBYTES];
  // The result is a zero-terminated string, which is why the array can be returned as a
  // `std::string`. A nonzero result typically means that the memory for hashing could not be had.
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_MIN,
                        crypto_pwhash_MEMLIMIT_MIN) != 0) {
    throw std::runtime_error("hashing failed");
  }
  return hash;
}

std::filesystem::path with_schema(const std::filesystem::path& data_directory, const std::string& schema) {
  // The connection is a temporary that ends with this statement, so the tables exist and the
  // connection is gone before the services are constructed on the directory.
  if (!schema.empty()) Database(database_file(data_directory), Database::Mode::read_write).run_script(schema);
  return data_directory;
}

}  // namespace

std::string name_of(Who who) {
  return kNames.at(static_cast<std::size_t>(who));
}

std::string email_of(Who who) {
  return name_of(who) + "@example.com";
}

// Members are initialised in the order the class declares them: the directory and the clock must
// exist before the services that use them, and the lease needs the services' pool. Destruction
// runs the other way, so the lease goes before the pool.
ServicesTest::ServicesTest(Registry registry, const std::filesystem::path& content,
                           const std::string& extra_schema)
    : now_(*parse_iso(kStartTime)),
      services_({.data_directory = with_schema(directory_.path(), extra_schema),
                 .content_directory = content,
                 .public_url = "https://services.test",
                 .client_key = kClientKey,
                 .clock = [this] { return now(); }},
                std::move(registry)),
      db_(services_.environment().databases.lease()) {
  create_cast();
}

// Starts at index 1, so `cast_[0]` keeps a default `Caller` for nobody. The others get an account,
// a role and a real session, and their `Caller` comes from authenticating that session's own
// token.
void ServicesTest::create_cast() {
  const Request no_request;
  Call call{.environment = services_.environment(), .request = no_request, .db = db(), .now = now()};
  Transaction transaction(db(), Transaction::Kind::write);
  for (std::size_t index = 1; index < kEveryone.size(); ++index) {
    const auto who = kEveryone[index];
    const auto user_id =
        create_account(db(), {email_of(who), cheap_hash(kCastPassword), name_of(who)}, now());
    EXPECT_TRUE(set_role(db(), email_of(who), kRoles[index], now()));
    cast_[index] = authenticate(call, open_session(call, user_id)["access_token"].get<std::string>());
  }
  // This must follow the loop because `id` reads `cast_`. Only the linked teacher gets a student,
  // which leaves the other teacher as the outsider.
  db().execute(
      "INSERT INTO teacher_student_assignments (student_id, teacher_id, assigned_at) VALUES (?1, ?2, ?3)",
      {id(Who::owner), id(Who::linked_teacher), to_iso(now())});
  transaction.commit();
}

// Signs a new token for the session opened at set-up. Its expiry counts from the test clock, so
// moving the clock far ahead does not leave a test with an expired token.
std::string ServicesTest::token(Who who) const {
  const auto& caller = cast_.at(static_cast<std::size_t>(who));
  return sign_access_token(services_.environment(),
                           {caller.id, caller.session_id, epoch_seconds(now() + kAccessTokenLifetime)});
}

std::string ServicesTest::with_ids(std::string text) const {
  // The braces are part of the search, so a JSON object that opens with a quoted key is left
  // alone.
  for (const auto who : kEveryone) text = replace_all(text, "{" + name_of(who) + "}", id(who));
  return text;
}

int ServicesTest::count(const std::string& table_and_condition) {
  return db().value(with_ids("SELECT count(*) FROM " + table_and_condition));
}

Reply ServicesTest::send_bytes(Who who, const std::string& method, const std::string& target,
                               std::string body, Headers headers) {
  Request request{
      .method = method, .headers = std::move(headers), .body = std::move(body), .peer_address = "127.0.0.1"};
  request.set_target(with_ids(target));
  // `try_emplace` keeps a header that the test has set itself, which lets a test send a wrong key
  // or token.
  request.headers.try_emplace("apikey", kClientKey);
  if (who != Who::nobody) request.headers.try_emplace("authorization", "Bearer " + token(who));

  auto response = services_.answer(request);
  // A streamed answer is drained into `body` before parsing; returning true asks for the next
  // chunk.
  if (response.stream) {
    response.stream([&](std::string_view chunk) {
      response.body += chunk;
      return true;
    });
  }
  return {response.status, response.headers, response.body, parse_json(response.body).value_or(nullptr)};
}

Reply ServicesTest::send(Who who, const std::string& method, const std::string& target, const Json& body,
                         Headers headers) {
  if (!body.is_null()) headers.try_emplace("content-type", "application/json");
  // Placeholders are replaced in the serialised text, so they work at any depth of the body. A
  // null body is sent as no bytes and gets no content type.
  return send_bytes(who, method, target, body.is_null() ? "" : with_ids(to_json_text(body)),
                    std::move(headers));
}

Reply ServicesTest::rpc(Who who, const std::string& name, const Json& arguments) {
  return send(who, "POST", "/rest/v1/rpc/" + name, arguments);
}

Reply ServicesTest::upsert(Who who, const std::string& table_and_query, const Json& rows) {
  return send(who, "POST", "/rest/v1/" + table_and_query, rows,
              {{"prefer", "resolution=merge-duplicates,return=minimal"}});
}

}  // namespace lumaquill::services
