/*
 * Builds small search packs and puts them into a directory for the tests. make_pack() fills a real
 * SQLite file from the schema, reads its bytes back and lets set_database() derive the artifact,
 * sizes and digests. PackHome then writes such a pack as the active or previous one, and reports
 * what a search answers and which files exist.
 */
#include "search_pack/support/packs.hpp"

#include <fstream>

#include "platform/child_process.hpp"
#include "support/database.hpp"

namespace lumaquill::testing {

namespace fs = std::filesystem;

// The artifact is rebuilt last, through set_artifact(), so one call brings both sizes and both
// digests up to date.
void Pack::set_database(std::string bytes) {
  database = std::move(bytes);
  manifest.uncompressed_bytes = database.size();
  manifest.database_sha256 = sha256_hex(database);
  set_artifact(gzip(database));
}

// The database fields are left alone, so a test can pair an artifact with a database it does not
// contain.
void Pack::set_artifact(std::string bytes) {
  artifact = std::move(bytes);
  manifest.compressed_bytes = artifact.size();
  manifest.compressed_sha256 = sha256_hex(artifact);
}

Pack make_pack(const std::string& version, const std::string& more_sql) {
  const TemporaryDirectory scratch;
  const fs::path file = scratch.path() / "pack.sqlite";
  Database database(file, Database::Mode::read_write);
  database.run_script("PRAGMA synchronous = OFF");
  // The path is relative, so the tests depend on the working directory.
  database.run_script(platform::read_file("content/build/search-pack-schema.sql").value());
  // The version is bound as the meaning of "cat", which is how serving() can tell packs apart.
  database.execute(
      "INSERT INTO entries VALUES (1, 'word', 'cat', 'cat', 'cat', ?1, '猫', 'kæt', 'kat', '词典', 1)",
      {version});
  database.execute("INSERT INTO english_terms VALUES (1, 1, 'cat', 'headword')");
  database.run_script(more_sql);

  Pack pack{.manifest = {
                .schema_version = 2,
                .content_version = version,
                .min_client_version = "17.4.0",
                .normalization_version = "nfkc-lower-space-v1",
                .artifact = "pack.sqlite.gz",
                .application_id = 1280398130,
                .sqlite_user_version = 2,
            }};
  pack.set_database(platform::read_file(file).value());
  return pack;
}

std::string gzip(const std::string& bytes) {
  return platform::run_program({"gzip"}, bytes).value();
}

std::string manifest_json(const SearchPackManifest& manifest) {
  // write_manifest_file() refuses a file that exists, so each call gets a scratch directory of its
  // own.
  const TemporaryDirectory scratch;
  write_manifest_file(scratch.path() / "manifest.json", manifest).map_error([](const std::string& reason) {
    throw std::runtime_error(reason);
  });
  return platform::read_file(scratch.path() / "manifest.json").value();
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void PackHome::put(PackFiles files, const Pack& pack) const {
  write_file(directory / files.database, pack.database);
  write_file(directory / files.manifest, manifest_json(pack.manifest));
}

// A failure comes back as its message, so a test can compare versions and errors in the same way.
std::string PackHome::serving() {
  const auto hits = search_local_pack(state, "cat", 1);
  if (!hits) return hits.error();
  return hits->empty() ? "none" : hits->at(0).at("meaning_zh").get<std::string>();
}

std::set<std::string> PackHome::files() const {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.path().extension() != ".lock") names.insert(entry.path().filename());
  }
  return names;
}

}  // namespace lumaquill::testing
