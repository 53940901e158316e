/*
 * Runs an install from the address check to the swap of the active pack. It fetches the latest
 * manifest, stops early if that database is already active, and otherwise downloads, unpacks and
 * verifies the new pack under pending names. The install locks span the run, while the locks that
 * searches need are taken only to compare packs and to activate. The order is install, checksum,
 * pack, and a change must keep to it to avoid a deadlock.
 */
#include "search_pack/install.hpp"

#include "platform/file_system.hpp"
#include "search_pack/active_pack.hpp"
#include "search_pack/decompress.hpp"
#include "search_pack/directory.hpp"
#include "search_pack/explain.hpp"
#include "search_pack/pack_database.hpp"

namespace lumaquill::search_pack {
namespace {

namespace fs = std::filesystem;

constexpr auto kExclusive = platform::FileLock::Mode::exclusive;
constexpr std::uint64_t kFreeSpaceReserve = 4 * 1024 * 1024;
constexpr std::array kPendingFiles = {kPendingArtifact, kPending.database, kPending.manifest};

/// The active pack, if it has the very database that `latest` describes.
LoadedPack find_same_pack(SearchPackState& state, const SearchPackManifest& latest) {
  const std::scoped_lock checksum_lock(state.checksum_lock);
  // Exclusive, because loading can move the previous pack into place or delete a damaged one.
  const auto pack_lock = open_process_lock(state.directory, kPackLock, kExclusive);
  RETURN_IF_FAILED(pack_lock);
  // A pack that cannot be loaded is no obstacle: the install is what mends it.
  const auto active = load_active_pack(state.directory, state.verified_digest).value_or(std::nullopt);
  const bool is_same = active && active->database_sha256 == latest.database_sha256 &&
                       active->uncompressed_bytes == latest.uncompressed_bytes;
  // Empty is a success as well and means that a download is needed.
  return is_same ? active : std::nullopt;
}

Result<void> check_free_space(const fs::path& directory, const SearchPackManifest& manifest) {
  const auto available = explain(platform::free_bytes(directory), "无法检查搜索包存储空间：{}");
  RETURN_IF_FAILED(available);
  // The compressed and the unpacked file exist side by side. With 10 MiB and 40 MiB, at least 54
  // MiB must be free.
  if (*available < manifest.compressed_bytes + manifest.uncompressed_bytes + kFreeSpaceReserve) {
    return failure("磁盘空间不足，无法下载离线搜索包");
  }
  return {};
}

Result<void> prepare_pending_pack(const fs::path& directory, const ReleaseStorage& storage,
                                  const SearchPackManifest& manifest) {
  // An interrupted install may have left these behind, and the steps below create their files
  // anew.
  for (const std::string_view name : kPendingFiles) RETURN_IF_FAILED(remove_if_present(directory / name));
  const fs::path artifact = directory / kPendingArtifact;
  const fs::path database = directory / kPending.database;
  RETURN_IF_FAILED(download_artifact(storage, manifest, artifact));
  RETURN_IF_FAILED(decompress_pending_database(artifact, database, manifest));
  RETURN_IF_FAILED(verify_pack_database(database, manifest, Verification::full));
  // Written last, so a pending manifest appears only beside a database that has passed the full
  // check.
  return write_manifest_file(directory / kPending.manifest, manifest);
}

Result<void> replace_pack(SearchPackState& state, const ReleaseStorage& storage,
                          const SearchPackManifest& manifest) {
  // The slow part runs before the locks are taken, so it does not hold up searches.
  RETURN_IF_FAILED(prepare_pending_pack(state.directory, storage, manifest));
  const std::scoped_lock checksum_lock(state.checksum_lock);
  const auto pack_lock = open_process_lock(state.directory, kPackLock, kExclusive);
  RETURN_IF_FAILED(pack_lock);
  return activate_pending_pack(state.directory, manifest, state.verified_digest);
}

/// What cannot be removed now is removed by the next install.
void discard_temporary_files(const fs::path& directory) {
  for (const std::string_view name : kPendingFiles) std::ignore = platform::remove_file(directory / name);
  std::ignore = platform::remove_file(directory / kBackupCopy.database);
  std::ignore = platform::remove_file(directory / kBackupCopy.manifest);
}

}  // namespace

Result<SearchPackInstallResult> run_search_pack_install(SearchPackState& state, const ReleaseStorage& storage,
                                                        std::string_view manifest_url) {
  // The given address is only compared with the storage's own; the fetch below does not use it.
  if (manifest_url != storage.manifest_url()) return failure("搜索包地址不受信任");
  const std::scoped_lock install_lock(state.install_lock);
  RETURN_IF_FAILED(ensure_search_pack_dir(state.directory));
  // The mutex above makes threads of this process wait; this lock makes a second process fail at
  // once.
  const auto process_lock = open_process_lock(state.directory, kInstallLock, kExclusive);
  RETURN_IF_FAILED(process_lock);

  const auto latest = fetch_manifest(storage);
  RETURN_IF_FAILED(latest);
  const auto same = find_same_pack(state, *latest);
  RETURN_IF_FAILED(same);
  if (same->has_value()) return SearchPackInstallResult{.manifest = **same, .already_installed = true};

  RETURN_IF_FAILED(check_free_space(state.directory, *latest));
  const auto replaced = replace_pack(state, storage, *latest);
  // Comes before the result is looked at, so the files of a failed install are removed too.
  discard_temporary_files(state.directory);
  RETURN_IF_FAILED(replaced);
  return SearchPackInstallResult{.manifest = *latest, .already_installed = false};
}

}  // namespace lumaquill::search_pack
