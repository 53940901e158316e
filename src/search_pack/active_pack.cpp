/*
 * Decides which pair of database and manifest counts as the pack in use, and moves pairs between
 * the active, previous, pending and backup names. A load verifies the active pair and falls back
 * on the previous one. An activation first copies a usable active pair to the previous names, then
 * renames the pending pair over the active one. Either leaves the digest of a database it accepted
 * in `verified`, so that a later load can take the cheap check.
 */
#include "search_pack/active_pack.hpp"

#include "platform/file_system.hpp"
#include "search_pack/directory.hpp"
#include "search_pack/explain.hpp"
#include "search_pack/pack_database.hpp"

namespace lumaquill::search_pack {
namespace {

namespace fs = std::filesystem;

Result<void> replace_file(const fs::path& directory, std::string_view source, std::string_view destination) {
  return platform::rename_durably(directory / source, directory / destination);
}

Result<void> remove_pack(const fs::path& directory, PackFiles pack) {
  RETURN_IF_FAILED(remove_if_present(directory / pack.database));
  return remove_if_present(directory / pack.manifest);
}

/// Verifies fully, unless this very database has passed before.
Result<SearchPackManifest> read_verified_pack(const fs::path& directory, PackFiles pack,
                                              const VerifiedDigest& passed_before = std::nullopt) {
  auto manifest = read_manifest_file(directory / pack.manifest);
  RETURN_IF_FAILED(manifest);
  // An empty `passed_before` equals no digest, so a caller that leaves it out gets the full check.
  const auto depth = passed_before == manifest->database_sha256 ? Verification::cheap : Verification::full;
  RETURN_IF_FAILED(verify_pack_database(directory / pack.database, *manifest, depth));
  return manifest;
}

// Empty when either previous file is missing, a failure when the previous pair does not verify or
// cannot be moved, otherwise the manifest of the pack that is active again.
LoadedPack restore_previous_pack(const fs::path& directory, VerifiedDigest& verified) {
  if (!platform::is_plain_file(directory / kPrevious.database) ||
      !platform::is_plain_file(directory / kPrevious.manifest)) {
    return std::nullopt;
  }
  const auto manifest = read_verified_pack(directory, kPrevious);
  RETURN_IF_FAILED(manifest);

  RETURN_IF_FAILED(remove_pack(directory, kActive));
  RETURN_IF_FAILED(
      explain(replace_file(directory, kPrevious.database, kActive.database), "搜索包回滚失败：{}"));
  if (const auto moved = replace_file(directory, kPrevious.manifest, kActive.manifest); !moved) {
    // Puts the database back beside its manifest, so that a later load can find the previous pair
    // whole. The error reported stays that of the failed move.
    std::ignore = replace_file(directory, kActive.database, kPrevious.database);
    return failure("搜索包清单回滚失败：{}", moved.error());
  }
  verified = manifest->database_sha256;
  return *manifest;
}

Result<void> copy_active_pack(const fs::path& directory) {
  const fs::path manifest = directory / kBackupCopy.manifest;
  RETURN_IF_FAILED(explain(platform::copy_to_new_file(directory / kActive.manifest, manifest),
                           "无法备份旧搜索包清单：{}"));
  RETURN_IF_FAILED(explain(platform::flush_to_disk(manifest), "旧搜索包清单落盘失败：{}"));

  const fs::path database = directory / kBackupCopy.database;
  RETURN_IF_FAILED(explain(platform::copy_to_new_file(directory / kActive.database, database),
                           "无法备份旧搜索数据库：{}"));
  return explain(platform::flush_to_disk(database), "旧搜索数据库落盘失败：{}");
}

// Works on copies, so the active pair stays in place throughout. They are renamed over the
// previous pair only once both are complete and flushed.
Result<void> back_up_active_pack(const fs::path& directory) {
  RETURN_IF_FAILED(copy_active_pack(directory));
  RETURN_IF_FAILED(explain(replace_file(directory, kBackupCopy.database, kPrevious.database),
                           "无法保存上一版搜索数据库：{}"));
  RETURN_IF_FAILED(explain(replace_file(directory, kBackupCopy.manifest, kPrevious.manifest),
                           "无法保存上一版搜索包清单：{}"));

  // Reads back from the final names: a backup that does not verify stops the activation while the
  // active pack is still untouched.
  const auto manifest =
      explain(read_manifest_file(directory / kPrevious.manifest), "上一版搜索包备份校验失败：{}");
  RETURN_IF_FAILED(manifest);
  return explain(verify_pack_database(directory / kPrevious.database, *manifest, Verification::full),
                 "上一版搜索数据库备份校验失败：{}");
}

}  // namespace

LoadedPack load_active_pack(const fs::path& directory, VerifiedDigest& verified) {
  if (const auto active = read_verified_pack(directory, kActive, verified)) {
    verified = active->database_sha256;
    return *active;
  }
  // A failure and a restored pack both go straight to the caller. Only a successful empty result,
  // meaning no previous pair, reaches the removal below.
  if (auto restored = restore_previous_pack(directory, verified); !restored || restored->has_value()) {
    return restored;
  }
  RETURN_IF_FAILED(remove_pack(directory, kActive));
  verified.reset();
  return std::nullopt;
}

Result<void> activate_pending_pack(const fs::path& directory, const SearchPackManifest& manifest,
                                   VerifiedDigest& verified) {
  // Without a known digest this is a full check, so a damaged pack never overwrites a good
  // previous one.
  const bool has_usable_pack = read_verified_pack(directory, kActive).has_value();
  RETURN_IF_FAILED(remove_pack(directory, kBackupCopy));
  if (has_usable_pack) RETURN_IF_FAILED(back_up_active_pack(directory));

  // The manifest goes first: over the old database it fails verification, which brings the backup back.
  RETURN_IF_FAILED(
      explain(replace_file(directory, kPending.manifest, kActive.manifest), "无法启用新搜索包清单：{}"));
  RETURN_IF_FAILED(
      explain(replace_file(directory, kPending.database, kActive.database), "无法启用新搜索数据库：{}"));
  verified = manifest.database_sha256;
  return {};
}

}  // namespace lumaquill::search_pack
