/*
 * Runs SQL on one SQLite connection and converts between JSON values and columns. Queries with
 * values go through a Cursor, which takes a statement from the cache, binds, steps and finally
 * resets it; the query methods differ in how far they step and what they read. A text has one
 * cached statement, so it must not be run again while a cursor on it is open, for instance from an
 * each_row callback. SQLite's own mutex is off, so a connection serves one thread at a time.
 */
#include "support/database.hpp"

#include <sqlite3.h>

namespace lumaquill {
namespace {

// The table reader composes its statements, so the set of texts has no natural bound.
constexpr std::size_t kMaxCachedStatements = 256;

// The code and message describe the latest failed call, so this must run before another call on
// the connection.
[[noreturn]] void throw_last_error(sqlite3* connection) {
  throw SqlError(sqlite3_extended_errcode(connection), sqlite3_errmsg(connection));
}

// SQLITE_TRANSIENT makes SQLite copy the bytes. The JSON text made in bind_value is a temporary
// and would be gone before the first step.
int bind_text(sqlite3_stmt* statement, int index, const std::string& text) {
  return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int bind_value(sqlite3_stmt* statement, int index, const Json& value) {
  if (value.is_null()) return sqlite3_bind_null(statement, index);
  if (value.is_boolean()) return sqlite3_bind_int(statement, index, value.get<bool>());
  // Integers are tested before numbers in general, as is_number() accepts them too and a double
  // would lose digits above 2^53.
  if (value.is_number_integer()) return sqlite3_bind_int64(statement, index, value.get<std::int64_t>());
  if (value.is_number()) return sqlite3_bind_double(statement, index, value.get<double>());
  if (value.is_string()) return bind_text(statement, index, value.get_ref<const std::string&>());
  // What remains besides binary is an array or object, stored as its JSON text.
  if (!value.is_binary()) return bind_text(statement, index, to_json_text(value));
  const auto& bytes = value.get_binary();
  // A null pointer would be bound as NULL rather than as an empty blob.
  if (bytes.empty()) return sqlite3_bind_zeroblob(statement, index, 0);
  return sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
}

struct Column {
  enum class Type { stored, boolean, json };
  std::string name;
  Type type;
};

// A suffix on the column name wins over the declared type and is cut off: a column named
// "used:bool" becomes the key "used" with true or false.
Column describe_column(sqlite3_stmt* statement, int index) {
  const std::string name = sqlite3_column_name(statement, index);
  if (name.ends_with(":bool")) return {name.substr(0, name.rfind(':')), Column::Type::boolean};
  if (name.ends_with(":json")) return {name.substr(0, name.rfind(':')), Column::Type::json};
  // An expression has no declared type. The null pointer then compares as unequal, so computed
  // columns need the suffix to be read as boolean or JSON.
  const char* declared = sqlite3_column_decltype(statement, index);
  if (sqlite3_stricmp(declared, "BOOLEAN") == 0) return {name, Column::Type::boolean};
  if (sqlite3_stricmp(declared, "JSON_TEXT") == 0) return {name, Column::Type::json};
  return {name, Column::Type::stored};
}

Json read_value(sqlite3_stmt* statement, int index, Column::Type type) {
  const int stored = sqlite3_column_type(statement, index);
  // This comes first, so that NULL stays null in boolean and JSON columns instead of turning into
  // false or a parse error.
  if (stored == SQLITE_NULL) return nullptr;
  if (type == Column::Type::boolean) return sqlite3_column_int64(statement, index) != 0;
  if (stored == SQLITE_INTEGER) return sqlite3_column_int64(statement, index);
  if (stored == SQLITE_FLOAT) return sqlite3_column_double(statement, index);

  // An empty blob comes back as a null pointer with length 0, which still makes a valid empty
  // view.
  const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, index));
  const std::string_view bytes(data, static_cast<std::size_t>(sqlite3_column_bytes(statement, index)));
  if (stored == SQLITE_BLOB) return blob(bytes);
  if (type == Column::Type::stored) return bytes;
  auto parsed = Json::parse(bytes, nullptr, false);
  if (parsed.is_discarded()) throw SqlError(SQLITE_MISMATCH, "a JSON column holds something else");
  return parsed;
}

}  // namespace

std::optional<std::int64_t> StoredRow::integer(int column) const {
  // The stored type decides and nothing is converted: the text '5' gives no integer.
  if (sqlite3_column_type(statement_, column) != SQLITE_INTEGER) return std::nullopt;
  return sqlite3_column_int64(statement_, column);
}

std::optional<std::string_view> StoredRow::text(int column) const {
  if (sqlite3_column_type(statement_, column) != SQLITE_TEXT) return std::nullopt;
  // The length is asked for after the text, so that it counts the bytes of the text form.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  // The view points into SQLite's memory and ends with the next step or reset, so a caller copies
  // what it keeps.
  return std::string_view(data, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

Json blob(std::string_view bytes) {
  return Json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::string blob_bytes(const Json& value) {
  const auto& bytes = value.get_binary();
  return {bytes.begin(), bytes.end()};
}

/// One run of a cached statement, which it leaves reset.
class Database::Cursor {
 public:
  Cursor(Database& database, std::string_view sql, const SqlValues& values)
      : statement_(database.prepare(sql)) {
    // SQL parameters count from 1. Those without a value are NULL, because each run clears its
    // bindings.
    for (int index = 1; const auto& value : values) {
      if (bind_value(statement_, index++, value) != SQLITE_OK) {
        const SqlError error(sqlite3_extended_errcode(database.handle()), sqlite3_errmsg(database.handle()));
        // A constructor that throws gets no destructor call, so the cached statement is cleaned
        // here, after the error has been captured.
        sqlite3_clear_bindings(statement_);
        throw error;
      }
    }
  }

  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  ~Cursor() {
    // The reset ends the run and its hold on the database. It repeats the error of a failed step,
    // which next() has already thrown, so the result is ignored.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }

  bool next() {
    const int outcome = sqlite3_step(statement_);
    if (outcome != SQLITE_ROW && outcome != SQLITE_DONE) throw_last_error(sqlite3_db_handle(statement_));
    return outcome == SQLITE_ROW;
  }

  /// A write with RETURNING commits, and may still fail, only after its last row.
  void finish_writing() {
    // Read-only statements skip the loop, so asking for one row of a large result does not walk
    // through the rest.
    while (!sqlite3_stmt_readonly(statement_) && next()) {
    }
  }

  [[nodiscard]] StoredRow stored_row() const { return StoredRow(statement_); }

  Json first_value() { return read_value(statement_, 0, describe_column(statement_, 0).type); }

  Json row() {
    // Columns are described at the first row and reused for the later ones. Of two columns with
    // the same name, the later value stays.
    for (int index = std::ssize(columns_); index < sqlite3_column_count(statement_); ++index) {
      columns_.push_back(describe_column(statement_, index));
    }
    auto object = Json::object();
    for (int index = 0; const auto& column : columns_) {
      object[column.name] = read_value(statement_, index++, column.type);
    }
    return object;
  }

 private:
  sqlite3_stmt* statement_;
  std::vector<Column> columns_;
};

void Database::Release::operator()(sqlite3* connection) const {
  // This form waits for statements that are not yet finalised, so the cache may be destroyed
  // before or after the connection.
  sqlite3_close_v2(connection);
}

void Database::Release::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

Database::Database(const std::filesystem::path& file, Mode mode) {
  const int access = mode == Mode::read_only ? SQLITE_OPEN_READONLY
                                             : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI;
  sqlite3* connection = nullptr;
  const int outcome = sqlite3_open_v2(file.c_str(), &connection, access | SQLITE_OPEN_NOMUTEX, nullptr);
  // SQLite usually hands over a connection even when opening fails. Owning it first lets the error
  // be read from it and the throw close it.
  connection_.reset(connection);
  if (outcome != SQLITE_OK) throw_last_error(connection);
}

sqlite3_stmt* Database::prepare(std::string_view sql) {
  std::string key(sql);
  if (const auto cached = statements_.find(key); cached != statements_.end()) return cached->second.get();
  // Emptying the cache finalises its statements, so pointers returned earlier are no longer valid.
  if (statements_.size() == kMaxCachedStatements) statements_.clear();

  sqlite3_stmt* statement = nullptr;
  // The length -1 needs the closing zero that the key has and a view may lack. Only the first
  // statement of the text is prepared; run_script takes several.
  if (sqlite3_prepare_v2(handle(), key.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    throw_last_error(handle());
  }
  statements_[std::move(key)].reset(statement);
  return statement;
}

void Database::run_script(const std::string& sql) {
  if (sqlite3_exec(handle(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) throw_last_error(handle());
}

std::int64_t Database::execute(std::string_view sql, const SqlValues& values) {
  for (Cursor cursor(*this, sql, values); cursor.next();) {
  }
  // The count belongs to the latest INSERT, UPDATE or DELETE; a statement such as BEGIN leaves the
  // earlier number in place.
  return sqlite3_changes64(handle());
}

Json Database::rows(std::string_view sql, const SqlValues& values) {
  auto all = Json::array();
  for (Cursor cursor(*this, sql, values); cursor.next();) all.push_back(cursor.row());
  return all;
}

void Database::each_row(std::string_view sql, const SqlValues& values,
                        const std::function<bool(const StoredRow&)>& use) {
  for (Cursor cursor(*this, sql, values); cursor.next();) {
    if (!use(cursor.stored_row())) break;
  }
}

Json Database::row(std::string_view sql, const SqlValues& values) {
  Cursor cursor(*this, sql, values);
  if (!cursor.next()) return nullptr;
  auto first = cursor.row();
  cursor.finish_writing();
  return first;
}

Json Database::value(std::string_view sql, const SqlValues& values) {
  Cursor cursor(*this, sql, values);
  // Null stands both for no row and for a stored NULL; exists() tells them apart.
  if (!cursor.next()) return nullptr;
  auto first = cursor.first_value();
  cursor.finish_writing();
  return first;
}

bool Database::exists(std::string_view sql, const SqlValues& values) {
  return Cursor(*this, sql, values).next();
}

Transaction::Transaction(Database& database, Kind kind) : database_(database) {
  // A writer takes the lock at once: upgrading a read later could fail halfway through.
  database_.execute(kind == Kind::write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
  // A destructor must not throw, so this bypasses execute() and ignores a failure.
  if (!committed_) sqlite3_exec(database_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
  database_.execute("COMMIT");
  // Set only after COMMIT has succeeded: if it throws, the destructor still rolls back.
  committed_ = true;
}

}  // namespace lumaquill
