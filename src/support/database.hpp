#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "support/json.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace lumaquill {

/// A statement failed. `code` is SQLite's extended result code.
class SqlError : public std::runtime_error {
 public:
  SqlError(int extended_code, const std::string& message) : runtime_error(message), code(extended_code) {}
  int code;
};

/// The values of `?1`, `?2`, … Booleans are bound as 0 and 1, arrays and objects as their JSON text (for
/// `json_each`), and `blob()` values as blobs.
using SqlValues = std::vector<Json>;

[[nodiscard]] Json blob(std::string_view bytes);
[[nodiscard]] std::string blob_bytes(const Json& value);

/// A row as SQLite stores it, lent to the callback of `Database::each_row`. Its texts last until the callback
/// returns.
class StoredRow {
 public:
  explicit StoredRow(sqlite3_stmt* statement) : statement_(statement) {}

  /// The column's value if it is stored as an INTEGER.
  [[nodiscard]] std::optional<std::int64_t> integer(int column) const;

  /// The column's value if it is stored as TEXT.
  [[nodiscard]] std::optional<std::string_view> text(int column) const;

 private:
  sqlite3_stmt* statement_;
};

/// One SQLite connection, used by one thread at a time. Every operation throws `SqlError`.
///
/// Rows are JSON objects keyed by column name. A column declared BOOLEAN is read as a boolean and one
/// declared JSON_TEXT as the value it spells. An expression has no declared type, so it names its own:
/// `count(*) > 0 AS "has_more:bool"`, `json_group_array(id) AS "ids:json"`.
class Database {
 public:
  enum class Mode { read_only, read_write };

  Database(const std::filesystem::path& file, Mode mode);

  /// Runs any number of statements that take no values.
  void run_script(const std::string& sql);

  /// Runs one statement and returns the number of rows it changed.
  std::int64_t execute(std::string_view sql, const SqlValues& values = {});

  /// Every row, as an array.
  [[nodiscard]] Json rows(std::string_view sql, const SqlValues& values = {});

  /// Hands each row to `use` as it is stored, without building JSON, until `use` returns false.
  void each_row(std::string_view sql, const SqlValues& values,
                const std::function<bool(const StoredRow&)>& use);

  /// The first row, or null.
  [[nodiscard]] Json row(std::string_view sql, const SqlValues& values = {});

  /// The first column of the first row, or null.
  [[nodiscard]] Json value(std::string_view sql, const SqlValues& values = {});

  [[nodiscard]] bool exists(std::string_view sql, const SqlValues& values = {});

  [[nodiscard]] sqlite3* handle() const { return connection_.get(); }

 private:
  class Cursor;
  struct Release {
    void operator()(sqlite3* connection) const;
    void operator()(sqlite3_stmt* statement) const;
  };

  sqlite3_stmt* prepare(std::string_view sql);

  std::unique_ptr<sqlite3, Release> connection_;
  std::unordered_map<std::string, std::unique_ptr<sqlite3_stmt, Release>> statements_;
};

/// Rolls back unless it was committed.
class Transaction {
 public:
  enum class Kind { read, write };

  Transaction(Database& database, Kind kind);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  void commit();

 private:
  Database& database_;
  bool committed_ = false;
};

}  // namespace lumaquill
