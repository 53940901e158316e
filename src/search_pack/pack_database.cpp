#include "search_pack/pack_database.hpp"

#include <algorithm>
#include <array>
#include <set>

#include "platform/file.hpp"
#include "platform/file_system.hpp"
#include "search_pack/explain.hpp"
#include "support/crypto.hpp"
#include "support/text.hpp"

namespace lumaquill::search_pack {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kDigestBlockBytes = 64 * 1024;
// `check_database_schema` looks for these by name only; their columns are not compared.
constexpr std::array kRequiredTables = {
    "meta",          "entries",         "senses",           "english_terms",
    "chinese_terms", "english_deletes", "english_trigrams", "self_tests"};

// Unescaped, the underscore would match any character and hide a view named "sqlitex" from the check.
constexpr std::string_view kSchemaSql =
    R"(SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite\_%' ESCAPE '\')";

// Only `SqlError` is caught; any other exception passes through to the caller.
template <typename Operation>
Result<std::invoke_result_t<Operation>> try_sql(Operation operation) {
  try {
    return operation();
  } catch (const SqlError& error) {
    return tl::unexpected(error.what());
  }
}

Result<Json> pragma(Database& database, std::string_view text) {
  return try_sql([&] { return database.value(fmt::format("PRAGMA {}", text)); });
}

// SQLite lists a virtual table with the type `table`, so only its stored statement tells it apart.
// The search is for the bare words, so an ordinary table that has them in a comment or a default
// is refused too.
bool declares_virtual_table(const Json& sql) {
  return sql.is_string() && to_ascii_lower(sql.get<std::string>()).find("virtual table") != std::string::npos;
}

// Hashes the file block by block, so memory use does not grow with its size. The digests are
// compared as text, so the manifest must write its hex digits in the same letter case as
// `finish_hex`.
Result<void> check_digest(const fs::path& path, const SearchPackManifest& manifest) {
  const auto file = explain(platform::File::open_for_reading(path), "无法读取搜索数据库：{}");
  RETURN_IF_FAILED(file);
  Sha256 digest;
  std::array<char, kDigestBlockBytes> buffer;
  while (true) {
    const auto block = explain(file->read_block(buffer), "搜索数据库校验读取失败：{}");
    RETURN_IF_FAILED(block);
    if (block->empty()) break;
    digest.update(*block);
  }
  if (digest.finish_hex() != manifest.database_sha256) return failure("本地搜索数据库校验失败");
  return {};
}

// `quick_check` answers with a single `ok` row for a sound file and otherwise with rows that
// describe the problems, so each row must be `ok`. No row at all proves nothing and fails as well.
Result<void> check_integrity(Database& database) {
  const auto findings = explain(select_rows(database, "PRAGMA quick_check"), "搜索数据库完整性检查失败：{}");
  RETURN_IF_FAILED(findings);
  if (findings->empty()) return failure("搜索数据库完整性检查无结果");
  for (const Json& finding : *findings) {
    if (member(finding, "quick_check") != "ok") return failure("搜索数据库完整性检查未通过");
  }

  const auto violation = explain(pragma(database, "foreign_key_check"), "搜索数据库外键检查失败：{}");
  RETURN_IF_FAILED(violation);
  if (!violation->is_null()) return failure("搜索数据库外键检查未通过");
  return {};
}

}  // namespace

Result<Database> open_pack_database(const fs::path& path) {
  constexpr std::string_view kCannotOpen = "本地搜索数据库无法打开：{}";
  // SQLite takes a file name that ends at the first NUL, so a path with one inside could open a
  // different file from the one that was checked.
  if (path.native().find('\0') != std::string::npos) return failure(kCannotOpen, "the path contains NUL");
  auto database = explain(try_sql([&] { return Database(path, Database::Mode::read_only); }), kCannotOpen);
  RETURN_IF_FAILED(database);
  // These three settings must hold before a caller runs its first query, so a failure of any of
  // them refuses the connection.
  RETURN_IF_FAILED(explain(pragma(*database, "busy_timeout = 2000"), "本地搜索数据库初始化失败：{}"));
  RETURN_IF_FAILED(explain(pragma(*database, "query_only = 1"), "本地搜索数据库只读模式启用失败：{}"));
  RETURN_IF_FAILED(explain(pragma(*database, "trusted_schema = 0"), "本地搜索数据库安全模式启用失败：{}"));
  // Reading the pages where they are mapped spares a fresh connection a copy and an allocation for each of
  // the few hundred that a mistyped phrase touches. A pack is never written in place (an install renames a
  // new file over it), so a mapping cannot lose its pages. Without one SQLite reads the same file the slower
  // way, so a failure here is no reason to fail.
  std::ignore = pragma(*database, fmt::format("mmap_size = {}", kMaxUncompressedBytes));
  return database;
}

// File and manifest are each compared with the client's own constants, so a pair that agrees with
// itself but belongs to another format is still refused.
Result<void> check_database_identity(Database& database, const SearchPackManifest& manifest) {
  const auto application_id = explain(pragma(database, "application_id"), "无法读取搜索数据库标识：{}");
  RETURN_IF_FAILED(application_id);
  const auto user_version = explain(pragma(database, "user_version"), "无法读取搜索数据库版本：{}");
  RETURN_IF_FAILED(user_version);
  if (*user_version != kUserVersion || manifest.sqlite_user_version != kUserVersion ||
      *application_id != kApplicationId || manifest.application_id != kApplicationId) {
    return failure("本地搜索数据库版本不兼容");
  }
  return {};
}

// Tables beyond the required ones are accepted, but a single view, trigger or virtual table fails
// the whole file. An index that bears a required name does not stand in for the table.
Result<void> check_database_schema(Database& database) {
  const auto objects = explain(select_rows(database, kSchemaSql), "搜索数据库结构检查失败：{}");
  RETURN_IF_FAILED(objects);
  std::set<Json> tables;
  for (const Json& object : *objects) {
    const Json& type = object["type"];
    if (type != "table" && type != "index") return failure("搜索数据库包含不允许的视图或触发器");
    if (declares_virtual_table(object["sql"])) return failure("搜索数据库包含不允许的虚拟表");
    if (type == "table") tables.insert(object["name"]);
  }
  const auto is_present = [&](const char* name) { return tables.contains(name); };
  if (!std::ranges::all_of(kRequiredTables, is_present)) return failure("搜索数据库缺少必要表结构");
  return {};
}

Result<void> verify_pack_database(const fs::path& path, const SearchPackManifest& manifest,
                                  Verification depth) {
  const auto status = explain(platform::file_status(path), "无法检查本地搜索数据库：{}");
  RETURN_IF_FAILED(status);
  if (status->kind != platform::FileStatus::Kind::plain_file)
    return failure("本地搜索数据库不是安全的普通文件");
  // Comparing sizes costs no reading, so a truncated file is turned away before the digest is
  // computed.
  if (status->bytes != manifest.uncompressed_bytes) return failure("本地搜索数据库大小不符");
  // The digest is checked before SQLite opens the file, so a damaged one is never parsed.
  if (depth == Verification::full) RETURN_IF_FAILED(check_digest(path, manifest));

  // This connection serves the checks alone and ends with the function; a caller that wants to
  // search opens its own.
  auto database = open_pack_database(path);
  RETURN_IF_FAILED(database);
  RETURN_IF_FAILED(check_database_identity(*database, manifest));
  RETURN_IF_FAILED(check_database_schema(*database));
  if (depth == Verification::full) RETURN_IF_FAILED(check_integrity(*database));
  return {};
}

Result<Json> select_rows(Database& database, std::string_view sql, const SqlValues& values) {
  return try_sql([&] { return database.rows(sql, values); });
}

}  // namespace lumaquill::search_pack
