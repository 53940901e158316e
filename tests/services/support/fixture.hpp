#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>

#include "services/areas.hpp"
#include "services/core/services.hpp"
#include "support/temporary_directory.hpp"

namespace lumaquill::services {

/// The cast of every test. The owner and the other user are students; the owner's teacher is the linked one.
enum class Who { nobody, owner, other_user, linked_teacher, other_teacher, admin };

constexpr std::array kEveryone = {Who::nobody,         Who::owner,         Who::other_user,
                                  Who::linked_teacher, Who::other_teacher, Who::admin};
constexpr auto kCastPassword = "correct horse";

[[nodiscard]] std::string name_of(Who who);
[[nodiscard]] std::string email_of(Who who);

/// A response with its body read to the end. `json` is null when the body is not JSON.
struct Reply {
  int status;
  Headers headers;
  std::string body;
  Json json;
};

/// The services in this process, on a directory of their own and a clock that stands still until moved.
///
/// In a target, a body or the text given to `sql`, "{owner}" and the like stand for that person's id.
class ServicesTest : public ::testing::Test {
 public:
  /// The default content directory is the built one, so the real lexicon is attached. `extra_schema` makes
  /// tables that only the test declares.
  explicit ServicesTest(Registry registry = all_areas(),
                        const std::filesystem::path& content = "build/content",
                        const std::string& extra_schema = "");

  /// Sends the bytes as they are, with the client key and a fresh token unless `headers` has its own.
  Reply send_bytes(Who who, const std::string& method, const std::string& target, std::string body,
                   Headers headers = {});
  Reply send(Who who, const std::string& method, const std::string& target, const Json& body = nullptr,
             Headers headers = {});
  Reply get(Who who, const std::string& target) { return send(who, "GET", target); }
  Reply rpc(Who who, const std::string& name, const Json& arguments = Json::object());
  Reply upsert(Who who, const std::string& table_and_query, const Json& rows);

  [[nodiscard]] std::string id(Who who) const { return cast_.at(static_cast<std::size_t>(who)).id; }
  [[nodiscard]] std::string token(Who who) const;
  [[nodiscard]] std::string with_ids(std::string text) const;

  /// A connection that no access rule governs, to arrange rows and look at them.
  [[nodiscard]] Database& db() { return *db_; }
  void sql(const std::string& script) { db_->run_script(with_ids(script)); }
  [[nodiscard]] int count(const std::string& table_and_condition);

  [[nodiscard]] Time now() const { return now_; }
  void advance(std::chrono::milliseconds by) { now_ = now() + by; }

  [[nodiscard]] Services& services() { return services_; }
  [[nodiscard]] const std::filesystem::path& data_directory() const { return directory_.path(); }

 private:
  void create_cast();

  lumaquill::testing::TemporaryDirectory directory_;
  std::atomic<Time> now_;
  Services services_;
  DatabasePool::Lease db_;
  std::array<Caller, kEveryone.size()> cast_;
};

}  // namespace lumaquill::services
