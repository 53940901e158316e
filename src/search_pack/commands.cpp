/*
 * Answers the page's status, search and install requests as JSON. Status and search run inside one
 * wrapper that takes the locks, loads the active pack and hands its manifest, or nothing, to a
 * callback. An install takes its own locks in `run_search_pack_install`, and its result goes
 * through the same conversion as a status.
 */
#include "search_pack/commands.hpp"

#include <algorithm>

#include "search_pack/active_pack.hpp"
#include "search_pack/directory.hpp"
#include "search_pack/install.hpp"
#include "search_pack/pack_database.hpp"
#include "search_pack/query.hpp"
#include "support/search_text.hpp"
#include "support/text.hpp"

namespace lumaquill::search_pack {
namespace {

using ActivePack = std::optional<SearchPackManifest>;

constexpr std::size_t kMaxQueryCharacters = 80;
constexpr std::uint64_t kDefaultLimit = 20;
constexpr std::uint64_t kMaxLimit = 30;

/// No install, of this process or another, can replace the pack while `use` runs.
Result<Json> with_active_pack(SearchPackState& state,
                              const std::function<Result<Json>(const ActivePack&)>& use) {
  // Held until `use` has returned, so status and search take turns within the process. It also
  // guards `verified_digest`, which the load below reads and may change.
  const std::scoped_lock checksum_lock(state.checksum_lock);
  RETURN_IF_FAILED(ensure_search_pack_dir(state.directory));
  const auto pack_lock = open_process_lock(state.directory, kPackLock, platform::FileLock::Mode::shared);
  RETURN_IF_FAILED(pack_lock);
  // A failed load skips `use` and becomes the result.
  return load_active_pack(state.directory, state.verified_digest).and_then(use);
}

Json status_of(const SearchPackState& state, const ActivePack& pack) {
  return {
      {"installed", pack.has_value()},
      {"contentVersion", pack ? Json(pack->content_version) : nullptr},
      {"storage", platform::display_path(state.directory)},
      {"bytes", pack ? pack->uncompressed_bytes : 0},
  };
}

Json hit_of(const SearchRow& row) {
  return {
      {"result_key", fmt::format("pack:{}:{}", row.content_type, row.target_key)},
      {"content_type", row.content_type},
      // The backend's ids are unknown to the pack; the page opens a hit by its target key.
      {"word_id", nullptr},
      {"phrase_id", nullptr},
      {"target_key", row.target_key},
      {"display_text", row.display_text},
      {"meaning_zh", row.meaning_zh},
      {"ipa_us", row.ipa_us},
      {"ipa_uk", row.ipa_uk},
      {"source_label", row.source_label},
      {"match_score", row.match_score},
      {"search_pack", true},
  };
}

}  // namespace

Result<Json> search_pack_status(SearchPackState& state) {
  return with_active_pack(state, [&](const ActivePack& pack) { return status_of(state, pack); });
}

Result<Json> search_local_pack(SearchPackState& state, std::string_view query,
                               std::optional<std::uint64_t> limit) {
  // The cut comes after normalizing, so the limit counts the characters that are really looked up.
  const std::string normalized = first_characters(normalize_search_text(query), kMaxQueryCharacters);
  // No limit gives 20 hits, 0 gives 1 and 100 gives 30.
  const auto most_hits = std::clamp<std::uint64_t>(limit.value_or(kDefaultLimit), 1, kMaxLimit);

  return with_active_pack(state, [&](const ActivePack& pack) -> Result<Json> {
    auto hits = Json::array();
    // A missing pack, or a query with nothing left after normalizing, gives an empty list rather
    // than an error.
    if (!pack || normalized.empty()) return hits;
    auto database = open_pack_database(state.directory / kActive.database);
    RETURN_IF_FAILED(database);
    // The file is opened anew for each search, so it is matched against the loaded manifest before
    // its rows are used.
    RETURN_IF_FAILED(check_database_identity(*database, *pack));
    const auto rows = query_pack(*database, normalized, most_hits);
    RETURN_IF_FAILED(rows);
    for (const SearchRow& row : *rows) hits.push_back(hit_of(row));
    return hits;
  });
}

Result<Json> install_search_pack(SearchPackState& state, const ReleaseStorage& storage,
                                 std::string_view manifest_url) {
  const auto installed = run_search_pack_install(state, storage, manifest_url);
  RETURN_IF_FAILED(installed);
  // Uses the manifest that the install returned, so the pack need not be locked and loaded again.
  Json result = status_of(state, installed->manifest);
  result["alreadyInstalled"] = installed->already_installed;
  return result;
}

}  // namespace lumaquill::search_pack
