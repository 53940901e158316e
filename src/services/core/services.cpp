/*
 * Starts the services and takes each request from its route to a finished response. Starting
 * checks that the database is not lost, loads or makes the secret, migrates, builds the router and
 * only then stores a new secret. A request is matched, checked, given its lock, connection and
 * transaction, and handed to its handler once the caller is admitted. Whatever is thrown on the
 * way becomes an error response in one place.
 */
#include "services/core/services.hpp"

#include <algorithm>

#include "services/auth/sessions.hpp"
#include "services/core/cors.hpp"
#include "services/core/failures.hpp"
#include "services/core/files.hpp"
#include "services/core/migrations.hpp"
#include "services/tables/rest.hpp"
#include "support/crypto.hpp"
#include "support/text.hpp"

namespace lumaquill::services {
namespace {

constexpr std::size_t kSecretBytes = 32;

std::filesystem::path secret_file(const std::filesystem::path& data_directory) {
  return data_directory / "secret";
}

// A file whose size cannot be read, as when it is missing, counts as empty.
bool is_empty_file(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  return error || size == 0;
}

/// The secret is written once the first start has made the database, so a missing or empty database beside
/// it has been lost, not never made. Starting afresh would drop every account, and anybody could then sign
/// up with their addresses. A database whose first writes are still only in its log is not empty.
std::filesystem::path existing_database_file(const std::filesystem::path& data_directory) {
  auto file = database_file(data_directory);
  auto log = file;
  log += "-wal";
  if (std::filesystem::exists(secret_file(data_directory)) && is_empty_file(file) && is_empty_file(log)) {
    throw std::runtime_error(fmt::format(
        "{} is missing or empty, but this directory has been used before: starting would lose every "
        "account. Put the database back from a backup, or move the whole directory away to start afresh",
        file.string()));
  }
  return file;
}

/// A new secret is only written by `Services` once the database is ready.
std::string read_secret(const std::filesystem::path& data_directory) {
  make_private_directory(data_directory);
  const auto file = secret_file(data_directory);
  // Until the constructor's body stores it, a new secret exists in memory alone.
  if (!std::filesystem::exists(file)) return random_bytes(kSecretBytes);
  const auto secret = read_whole_file(file).value_or("");
  // A secret of the wrong length stops the start instead of being replaced, because nothing sealed
  // under the old one would open under a new one.
  if (secret.size() != kSecretBytes) throw std::runtime_error(file.string() + " is damaged");
  return secret;
}

// Runs while `router_` is being initialised, so `databases_` must be declared before it. The table
// routes are added after the migrations, from a database that is up to date.
std::vector<Route> migrate_and_list_routes(DatabasePool& databases, Registry registry) {
  const auto db = databases.lease();
  migrate(*db, all_migrations());
  add_table_routes(registry, *db);
  add_rpc_routes(registry);
  return std::move(registry.routes);
}

bool is_plain_text(const std::string& text) {
  return is_valid_utf8(text) && text.find('\0') == text.npos;
}

// Covers the path and both the names and the values of the query.
bool has_plain_target(const Request& request) {
  return is_plain_text(request.path) && std::ranges::all_of(request.query, [](const auto& pair) {
           return is_plain_text(pair.first) && is_plain_text(pair.second);
         });
}

// Where anyone may call, a refused token makes the caller anonymous instead of ending the request;
// errors other than a refusal still pass through. For the other audiences the refusal stands, and
// the role is checked after it.
Caller admit(Call& call, Audience audience) {
  const auto token = bearer_token(call.request);
  if (audience == Audience::anyone) {
    try {
      return token.empty() ? Caller() : authenticate(call, token);
    } catch (const Refusal&) {
      return {};
    }
  }
  auto caller = authenticate(call, token);
  if (audience == Audience::teachers && !caller.teaches()) throw forbidden("需要教师或管理员权限");
  if (audience == Audience::admins && !caller.is_admin()) throw forbidden("需要管理员权限");
  return caller;
}

}  // namespace

// The members are initialised in the order of their declaration. The check for a lost database
// therefore comes before the secret is read, and both come before the migrations.
Services::Services(const Settings& settings, Registry registry)
    : client_key_(settings.client_key),
      databases_(existing_database_file(settings.data_directory),
                 settings.content_directory / "lexicon.sqlite"),
      environment_{.data_directory = settings.data_directory,
                   .content_directory = settings.content_directory,
                   .public_url = settings.public_url,
                   .secret = read_secret(settings.data_directory),
                   .clock = settings.clock,
                   .databases = databases_},
      router_(migrate_and_list_routes(databases_, std::move(registry))) {
  const auto secret = secret_file(settings.data_directory);
  // This must stay the last step. If a first start fails in its migrations, no secret is left
  // behind, and the next start does not take the unfinished database for a lost one.
  if (!std::filesystem::exists(secret)) write_private_file(secret, environment_.secret);
}

// A request that matches no route still gets a limit, so its body is bounded before it is refused.
std::size_t Services::body_limit(const Request& head) const {
  const auto* route = router_.match(head).route;
  return route ? route->max_body_bytes : kDefaultMaxBodyBytes;
}

// The match is made outside the `try`, so that a failure can be described in the way of its route,
// which is null when none matched. The headers below go on errors too; a handler's own
// `cache-control` is kept.
Response Services::answer(const Request& request) {
  const auto match = router_.match(request);
  Response response;
  try {
    response = dispatch(request, match);
  } catch (const std::exception& error) {
    response = failure_response(error, match.route);
  }
  response.headers.try_emplace("cache-control", "no-store");
  response.headers["x-content-type-options"] = "nosniff";
  allow_app_origin(request, response);
  return response;
}

// The order decides which error a caller sees: an unknown path gives 404 before a wrong method
// gives 405. The checks from the client key on dereference the route, so they must follow the test
// for null.
Response Services::dispatch(const Request& request, const RouteMatch& match) {
  if (request.method == "OPTIONS") return preflight_response(request);
  if (!has_plain_target(request)) throw bad_request("The address is not valid text");
  if (!match.path_known) throw not_found("There is no such endpoint");
  if (!match.route) throw Refusal(405, "METHOD_NOT_ALLOWED", "This endpoint does not answer that method");
  if (match.route->needs_client_key && request.header("apikey") != client_key_) {
    throw Refusal(401, "INVALID_API_KEY", "Invalid API key");
  }
  if (request.body_too_large || request.body.size() > match.route->max_body_bytes) {
    throw Refusal(413, "PAYLOAD_TOO_LARGE", "提交的内容过大");
  }
  return run(request, match);
}

Response Services::run(const Request& request, const RouteMatch& match) {
  const auto& route = *match.route;
  const bool writes = route.access == Access::write;
  // Only writers hold the mutex; for the others the lock owns nothing. It is taken before a
  // connection is leased, so waiting writers tie up none. The locals are destroyed in reverse,
  // which ends the transaction before the next writer's turn.
  const auto turn = writes ? std::unique_lock(writer_) : std::unique_lock<std::mutex>();
  const auto db = databases_.lease();
  std::optional<Transaction> transaction;
  if (route.access != Access::none) {
    transaction.emplace(*db, writes ? Transaction::Kind::write : Transaction::Kind::read);
  }

  // The time is read after the lock is taken, so that stamps follow the order of the commits.
  Call call{.environment = environment_, .request = request, .db = *db, .now = environment_.clock()};
  // Within a transaction, the caller is looked up in the same one that the handler then uses.
  call.caller = admit(call, route.audience);
  auto response = route.run(call, Fields(match.path_values));
  // A throw from the handler skips this, and the transaction is dropped without a commit.
  if (transaction) transaction->commit();
  return response;
}

}  // namespace lumaquill::services
