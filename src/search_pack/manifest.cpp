/*
 * Reads, checks and writes the manifest that describes a pack. One list of fields drives both
 * parsing and writing, so the two cannot drift apart. Parsing settles only that each field has the
 * right type and fits; `validate_manifest` then judges the values against what this client
 * supports. A manifest read from disk goes through both, while one to be saved is written as it
 * is.
 */
#include "search_pack/manifest.hpp"

#include <algorithm>
#include <concepts>

#include "platform/file.hpp"
#include "platform/file_system.hpp"
#include "search_pack/client_version.hpp"
#include "search_pack/explain.hpp"
#include "support/json.hpp"
#include "support/text.hpp"

namespace lumaquill::search_pack {
namespace {

constexpr std::string_view kClientVersion = LUMAQUILL_VERSION;
constexpr std::uint32_t kSchemaVersion = 2;
constexpr std::string_view kNormalizationVersion = "nfkc-lower-space-v1";
constexpr std::size_t kMaxNameBytes = 160;
constexpr std::uint64_t kMaxCompressedBytes = 16 * 1024 * 1024;
constexpr std::size_t kDigestLength = 64;
constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::string_view kArtifactCharacters = "abcdefghijklmnopqrstuvwxyz0123456789._-";
constexpr int kIndent = 2;

/// Calls `visit(key, field)` for every field, in the order in which they are written.
void for_each_field(auto& manifest, auto visit) {
  // A new field needs a line here and, if its type is new, a `read_field` overload.
  visit("schema_version", manifest.schema_version);
  visit("content_version", manifest.content_version);
  visit("min_client_version", manifest.min_client_version);
  visit("normalization_version", manifest.normalization_version);
  visit("artifact", manifest.artifact);
  visit("download_path", manifest.download_path);
  visit("compressed_bytes", manifest.compressed_bytes);
  visit("uncompressed_bytes", manifest.uncompressed_bytes);
  visit("compressed_sha256", manifest.compressed_sha256);
  visit("database_sha256", manifest.database_sha256);
  visit("application_id", manifest.application_id);
  visit("sqlite_user_version", manifest.sqlite_user_version);
}

bool read_field(const Json& value, std::string& field) {
  if (value.is_string()) value.get_to(field);
  return value.is_string();
}

bool read_field(const Json& value, std::optional<std::string>& field) {
  return value.is_null() || read_field(value, field.emplace());
}

template <std::integral Integer>
bool read_field(const Json& value, Integer& field) {
  if (!value.is_number_integer()) return false;
  value.get_to(field);
  // `get_to` narrows silently, so the range is checked on the original number: 4294967298 would
  // arrive in a 32-bit field as 2. A negative number is tested as signed, so -1 is refused for an
  // unsigned field.
  return value.is_number_unsigned() ? std::in_range<Integer>(value.get<std::uint64_t>())
                                    : std::in_range<Integer>(value.get<std::int64_t>());
}

std::string manifest_text(const SearchPackManifest& manifest) {
  nlohmann::ordered_json object;
  for_each_field(manifest, [&]<typename Field>(const char* key, const Field& field) {
    if constexpr (std::same_as<Field, std::optional<std::string>>) {
      // An absent value is written as null, which `read_field` accepts again.
      object[key] = field ? nlohmann::ordered_json(*field) : nullptr;
    } else {
      object[key] = field;
    }
  });
  return object.dump(kIndent) + '\n';
}

bool is_from_one_to(std::uint64_t size, std::uint64_t most) {
  return size >= 1 && size <= most;
}

bool is_compatible(const SearchPackManifest& manifest) {
  return manifest.schema_version == kSchemaVersion && manifest.sqlite_user_version == kUserVersion &&
         manifest.application_id == kApplicationId && manifest.normalization_version == kNormalizationVersion;
}

bool is_control(char32_t character) {
  return character < U' ' || (character >= U'\x7F' && character <= U'\x9F');
}

bool is_content_version(std::string_view text) {
  // The limit counts bytes, so 160 leaves room for 53 Chinese characters of three bytes each.
  return is_from_one_to(text.size(), kMaxNameBytes) && std::ranges::none_of(to_code_points(text), is_control);
}

// Lower-casing applies only to the character test: "Core.sqlite.gz" passes, "core.sqlite.GZ" does
// not. No slash is in the permitted set, so the name cannot lead into another directory.
bool is_artifact_name(std::string_view name) {
  return name.size() <= kMaxNameBytes && name.ends_with(".sqlite.gz") && !name.starts_with('.') &&
         name.find("..") == name.npos &&
         to_ascii_lower(name).find_first_not_of(kArtifactCharacters) == name.npos;
}

// Upper-case digits are refused, because digests are later compared as plain text.
bool is_digest(std::string_view text) {
  return text.size() == kDigestLength && text.find_first_not_of(kHexDigits) == text.npos;
}

}  // namespace

Result<SearchPackManifest> parse_manifest(std::string_view text) {
  const auto object = parse_json(text, DuplicateKeys::refuse);
  RETURN_IF_FAILED(object);
  SearchPackManifest manifest;
  const char* faulty_key = nullptr;
  for_each_field(manifest, [&](const char* key, auto& field) {
    // The walk cannot stop early, so after the first bad field the rest are skipped and its name
    // is kept for the message. Keys outside the list are ignored.
    if (!faulty_key && !read_field(member(*object, key), field)) faulty_key = key;
  });
  if (faulty_key) return failure("missing or invalid field `{}`", faulty_key);
  return manifest;
}

Result<void> validate_manifest(const SearchPackManifest& manifest) {
  // Comes first, so a pack of another format is reported as incompatible rather than by some other
  // field that fails.
  if (!is_compatible(manifest)) return failure("搜索包版本与当前客户端不兼容");
  if (!client_version_at_least(kClientVersion, manifest.min_client_version)) {
    return failure("搜索包要求更新桌面客户端后才能使用");
  }
  if (!is_content_version(manifest.content_version)) return failure("搜索包内容版本无效");
  // A missing `download_path` counts as equal to the artifact; one that is present must repeat it.
  if (!is_artifact_name(manifest.artifact) ||
      manifest.download_path.value_or(manifest.artifact) != manifest.artifact) {
    return failure("搜索包文件名无效");
  }
  if (!is_from_one_to(manifest.compressed_bytes, kMaxCompressedBytes) ||
      !is_from_one_to(manifest.uncompressed_bytes, kMaxUncompressedBytes)) {
    return failure("搜索包大小超出客户端限制");
  }
  if (!is_digest(manifest.compressed_sha256) || !is_digest(manifest.database_sha256)) {
    return failure("搜索包校验值无效");
  }
  return {};
}

Result<SearchPackManifest> read_manifest_file(const std::filesystem::path& path) {
  constexpr std::string_view kUnreadable = "无法读取本地搜索包清单：{}";
  const auto status = explain(platform::file_status(path), kUnreadable);
  RETURN_IF_FAILED(status);
  if (status->kind != platform::FileStatus::Kind::plain_file)
    return failure("本地搜索包清单不是安全的普通文件");
  // The size is checked before reading, so an empty or oversized file is not loaded.
  if (!is_from_one_to(status->bytes, kMaxManifestBytes)) return failure("本地搜索包清单大小异常");

  const auto text = explain(platform::read_file(path), kUnreadable);
  RETURN_IF_FAILED(text);
  auto manifest = explain(parse_manifest(*text), "本地搜索包清单格式错误：{}");
  RETURN_IF_FAILED(manifest);
  // Repeated on each read: after a client update a stored pack may no longer be compatible, and
  // `load_active_pack` then treats it like a damaged one.
  RETURN_IF_FAILED(validate_manifest(*manifest));
  return manifest;
}

Result<void> write_manifest_file(const std::filesystem::path& path, const SearchPackManifest& manifest) {
  const auto file = explain(platform::File::create_new(path), "无法创建搜索包清单临时文件：{}");
  RETURN_IF_FAILED(file);
  // The flush runs only after a successful write, and a failure of either gets the message below.
  const auto saved = file->write_all(manifest_text(manifest)).and_then([&] { return file->flush_to_disk(); });
  return explain(saved, "搜索包清单保存失败：{}");
}

}  // namespace lumaquill::search_pack
