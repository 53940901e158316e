/*
 * Looks up embedded front-end files by request path, names their content type and unpacks them
 * from Brotli.
 */
#include "shell/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "support/crypto.hpp"

namespace lumaquill::shell {
namespace {

constexpr std::string_view kIndexPage = "/index.html";

constexpr std::pair<std::string_view, std::string_view> kContentTypes[] = {
    {".css", "text/css"},       {".html", "text/html"},        {".jpg", "image/jpeg"},
    {".js", "text/javascript"}, {".json", "application/json"}, {".jsonl", "application/x-ndjson"},
    {".md", "text/plain"},      {".mjs", "text/javascript"},   {".mp3", "audio/mpeg"},
    {".png", "image/png"},      {".sha256", "text/plain"},     {".svg", "image/svg+xml"},
    {".ttf", "font/ttf"},       {".txt", "text/plain"},        {".wasm", "application/wasm"},
    {".webp", "image/webp"},    {".woff2", "font/woff2"},
};

// The binary search needs a table sorted by path. It yields the first path not less than the
// wanted one, which may be a different path, hence the comparison.
const Asset* exactly(AssetTable table, std::string_view path) {
  const auto found = std::ranges::lower_bound(table, path, {}, &Asset::path);
  return found != table.end() && found->path == path ? &*found : nullptr;
}

}  // namespace

const Asset* find_asset(AssetTable table, std::string_view path) {
  // "/words/" is tried as "/words", "/words.html" and "/words/index.html", then falls back to
  // "/index.html". "/" becomes empty and goes straight to the index page. The result is null only
  // when the table has no index page.
  if (path.ends_with('/')) path.remove_suffix(1);
  if (const Asset* asset = exactly(table, path.empty() ? kIndexPage : path)) return asset;
  if (const Asset* asset = exactly(table, std::string(path).append(".html"))) return asset;
  if (const Asset* asset = exactly(table, std::string(path).append(kIndexPage))) return asset;
  return exactly(table, kIndexPage);
}

bool decompress_into(const Asset& asset, std::span<char> bytes) {
  if (bytes.size() != asset.size) return false;
  // Brotli reads this as the room in the buffer and overwrites it with the number of bytes
  // written, so the last check also catches data that unpacks to less than the declared size.
  std::size_t size = bytes.size();
  const auto outcome = BrotliDecoderDecompress(asset.compressed.size(), byte_data(asset.compressed), &size,
                                               reinterpret_cast<std::uint8_t*>(bytes.data()));
  return outcome == BROTLI_DECODER_RESULT_SUCCESS && size == asset.size;
}

std::string_view content_type(const Asset& asset) {
  for (const auto& [extension, type] : kContentTypes) {
    if (asset.path.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace lumaquill::shell
