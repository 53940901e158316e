/*
 * Hands out SQLite connections and takes them back for reuse. A lease pops an idle connection or
 * opens a new one, and its deleter puts it on the idle list or lets it close. The mutex guards
 * that list alone, so opening a database holds up no other lease.
 */
#include "services/core/database_pool.hpp"

#include "support/text.hpp"

namespace lumaquill::services {
namespace {

namespace fs = std::filesystem;

// Bounds what is kept, not what is leased: when 20 leases end together, 16 connections stay and 4
// close.
constexpr std::size_t kMaxIdleConnections = 16;

// With synchronous FULL a commit is on the disk before it is acknowledged.
constexpr auto kConnectionSettings = R"(
  PRAGMA busy_timeout = 15000;
  PRAGMA journal_mode = WAL;
  PRAGMA synchronous = FULL;
  PRAGMA foreign_keys = ON;
  PRAGMA secure_delete = ON;)";

// `%` is escaped first, or the `%` of `%3F` would be escaped again and `a?b` would become
// `a%253Fb`.
std::string read_only_uri(const fs::path& file) {
  const auto path = replace_all(fs::absolute(file).string(), "%", "%25");
  return "file://" + replace_all(replace_all(path, "?", "%3F"), "#", "%23") + "?mode=ro";
}

}  // namespace

fs::path database_file(const fs::path& data_directory) {
  return data_directory / "services.sqlite";
}

DatabasePool::DatabasePool(fs::path file, fs::path lexicon)
    : file_(std::move(file)), lexicon_(std::move(lexicon)) {}

DatabasePool::Lease DatabasePool::lease() {
  auto database = take_idle();
  if (!database) database = open();
  // The deleter holds `this`, so the pool must outlive its leases.
  return {database.release(), [this](Database* used) { give_back(std::unique_ptr<Database>(used)); }};
}

std::unique_ptr<Database> DatabasePool::open() const {
  auto database = std::make_unique<Database>(file_, Database::Mode::read_write);
  database->run_script(kConnectionSettings);
  if (fs::exists(lexicon_)) database->execute("ATTACH ?1 AS lexicon", {read_only_uri(lexicon_)});
  return database;
}

std::unique_ptr<Database> DatabasePool::take_idle() {
  const std::lock_guard lock(mutex_);
  if (idle_.empty()) return nullptr;
  auto database = std::move(idle_.back());
  idle_.pop_back();
  return database;
}

void DatabasePool::give_back(std::unique_ptr<Database> database) {
  const std::lock_guard lock(mutex_);
  if (idle_.size() < kMaxIdleConnections) idle_.push_back(std::move(database));
}

}  // namespace lumaquill::services
