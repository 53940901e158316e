/*
 * Turns an exception into the response that the caller gets. A `Refusal` is taken as it is, and a
 * database error with a known code becomes one. What is left is logged, and answered with a
 * general 500 that carries none of its text.
 */
#include "services/core/failures.hpp"

#include <sqlite3.h>

#include <cstdio>

namespace lumaquill::services {
namespace {

constexpr int kPrimaryCodeMask = 0xff;

/// The codes are the SQLSTATE values that clients of the hosted backend know.
std::optional<Refusal> sql_refusal(const SqlError& error) {
  // Extended codes come first, since they tell the kinds of constraint apart. The mask below folds
  // the rest into their primary code: a failed CHECK is 275, and 275 & 0xff is 19,
  // `SQLITE_CONSTRAINT`.
  switch (error.code) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
      return Refusal(409, "23505", fmt::format("duplicate key value ({})", error.what()));
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      return Refusal(409, "23503", "The write violates a foreign key constraint");
    case SQLITE_CONSTRAINT_NOTNULL:
      return Refusal(400, "23502", error.what());
    case SQLITE_CONSTRAINT_TRIGGER:
      return Refusal(400, "P0001", error.what());
  }
  switch (error.code & kPrimaryCodeMask) {
    case SQLITE_CONSTRAINT:
      return Refusal(400, "23514", error.what());
    case SQLITE_BUSY:
      return Refusal(503, "SERVICE_BUSY", "服务繁忙，请稍后重试");
    case SQLITE_FULL:
      return Refusal(507, "STORAGE_FULL", "服务的存储空间已满");
  }
  return std::nullopt;
}

Refusal refusal_for(const std::exception& error, const Route* route) {
  if (const auto* refusal = dynamic_cast<const Refusal*>(&error)) return *refusal;
  if (const auto* sql_error = dynamic_cast<const SqlError*>(&error)) {
    if (auto refusal = sql_refusal(*sql_error)) return *refusal;
  }
  log_failure(route ? route->method + " " + route->path : "routing", error.what());
  return {500, "INTERNAL_ERROR", "服务出错，请稍后重试"};
}

Json describe(const Refusal& refusal) {
  Json body = {{"code", refusal.code}, {"message", refusal.what()}};
  // `update` overwrites, so a field of the refusal wins over `code` or `message` of the same name.
  body.update(refusal.fields);
  return body;
}

}  // namespace

Response failure_response(const std::exception& error, const Route* route) {
  auto refusal = refusal_for(error, route);
  const bool own_spelling = route && route->describe_refusal;
  auto response =
      json_response(own_spelling ? route->describe_refusal(refusal) : describe(refusal), refusal.status);
  // `merge` keeps the headers that `json_response` has set, and moves the others out of `refusal`,
  // which is therefore a copy and not const.
  response.headers.merge(refusal.headers);
  return response;
}

void log_failure(std::string_view where, std::string_view what) {
  std::fputs(fmt::format("{} {}: {}\n", to_iso(system_time()), where, what).c_str(), stderr);
}

}  // namespace lumaquill::services
