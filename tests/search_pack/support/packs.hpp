#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "search_pack/commands.hpp"
#include "search_pack/directory.hpp"
#include "support/temporary_directory.hpp"

namespace lumaquill::testing {

using namespace search_pack;

/// A small release whose parts agree with one another until a test spoils one.
struct Pack {
  SearchPackManifest manifest;
  std::string database;
  std::string artifact;

  /// These keep the manifest true to the new bytes.
  void set_database(std::string bytes);
  void set_artifact(std::string bytes);
};

/// The shipped schema with the word "cat", which means the pack's version, changed by `more_sql`.
[[nodiscard]] Pack make_pack(const std::string& version, const std::string& more_sql = "");

[[nodiscard]] std::string gzip(const std::string& bytes);
[[nodiscard]] std::string manifest_json(const SearchPackManifest& manifest);
void write_file(const std::filesystem::path& path, const std::string& bytes);

/// Empty for a success.
template <typename T>
[[nodiscard]] std::string error_of(const Result<T>& result) {
  return result ? "" : result.error();
}

/// A search-pack directory and the state of a process that has just started on it.
struct PackHome {
  PackHome() { std::filesystem::create_directory(directory); }

  void put(PackFiles files, const Pack& pack) const;

  /// The version that a search is answered from, "none" without a pack, or the search's failure.
  [[nodiscard]] std::string serving();

  /// Without the lock files.
  [[nodiscard]] std::set<std::string> files() const;

  TemporaryDirectory root;
  const std::filesystem::path directory = std::filesystem::canonical(root.path()) / "SearchPacks";
  SearchPackState state{directory};
};

}  // namespace lumaquill::testing
