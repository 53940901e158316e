#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "support/database.hpp"

namespace lumaquill::services {

/// The services' database in a data directory.
[[nodiscard]] std::filesystem::path database_file(const std::filesystem::path& data_directory);

/// Connections to the services' database, with the lexicon attached when there is one. The pool grows on
/// demand, so a slow handler never makes another wait for a connection.
class DatabasePool {
 public:
  /// Gives its connection back when it ends.
  using Lease = std::unique_ptr<Database, std::function<void(Database*)>>;

  DatabasePool(std::filesystem::path file, std::filesystem::path lexicon);

  [[nodiscard]] Lease lease();

 private:
  [[nodiscard]] std::unique_ptr<Database> open() const;
  [[nodiscard]] std::unique_ptr<Database> take_idle();
  void give_back(std::unique_ptr<Database> database);

  std::filesystem::path file_;
  std::filesystem::path lexicon_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Database>> idle_;
};

}  // namespace lumaquill::services
