/*
 * Stores avatars and serves them and release files from disk. Every object path is checked segment
 * by segment before it is joined to a directory. An avatar has a fixed name in a directory named
 * after its user, while a release is searched for in two places. Both kinds of download end in
 * file_response, which streams the file in pieces and does not load it whole.
 */
#include "services/storage/storage.hpp"

#include <algorithm>
#include <fstream>

#include "services/core/files.hpp"
#include "support/text.hpp"

namespace lumaquill::services {
namespace {

namespace fs = std::filesystem;

constexpr auto kAvatarName = "avatar.jpg";
constexpr auto kJpegType = "image/jpeg";
constexpr std::string_view kJpegSignature = "\xff\xd8\xff";
// One byte less than 1 MiB: 1048576 - 1 = 1048575.
constexpr std::size_t kMaxAvatarBytes = (1 << 20) - 1;
constexpr Range kObjectPathCharacters = {1, 1024};
constexpr std::size_t kMaxSegmentBytes = 255;
constexpr std::size_t kPieceBytes = 64 << 10;

// The leading dot rules out "." and ".." as well as hidden files. Bytes are compared as unsigned,
// because a signed char would make the bytes of non-ASCII UTF-8 text negative and refuse them as
// control characters.
bool is_safe_segment(const std::string& segment) {
  return !segment.empty() && segment.size() <= kMaxSegmentBytes && !segment.starts_with('.') &&
         std::ranges::none_of(segment, [](unsigned char byte) { return byte < ' ' || byte == '\\'; });
}

void check_object_path(const std::string& path) {
  if (!std::ranges::all_of(split(path, '/'), is_safe_segment)) throw bad_request("Invalid object path");
}

Refusal no_such_object() {
  return not_found("Object not found");
}

Response file_response(const fs::path& file, Headers headers) {
  // The size is that of the open file, which stays the same even if the object is replaced meanwhile.
  const auto input = std::make_shared<std::ifstream>(file, std::ios::binary | std::ios::ate);
  if (!*input) throw no_such_object();
  // The file was opened at its end, so the position is its size. It must be rewound before the
  // first read.
  headers["content-length"] = std::to_string(input->tellg());
  input->seekg(0);
  // The stream is shared because std::function needs a copyable closure and an ifstream cannot be
  // copied. It also keeps the file open until the response is done with it.
  return {.headers = std::move(headers), .stream = [input](const SendChunk& send) {
            std::string piece(kPieceBytes, '\0');
            // A file of 150000 bytes goes out as 65536, 65536 and 18928; the short read ends the
            // loop. An empty file still causes one send, of no bytes. The loop also stops as soon
            // as `send` returns false.
            do {
              input->read(piece.data(), std::ssize(piece));
            } while (send({piece.data(), static_cast<std::size_t>(input->gcount())}) && *input);
          }};
}

Response upload_avatar(Call& call, const Fields& path_values) {
  const auto path = path_values.text("path", kObjectPathCharacters);
  check_object_path(path);
  // Comparing the whole path fixes both the owner and the file name at once.
  if (path != call.caller.id + "/" + kAvatarName) throw forbidden("只能上传自己的头像");
  if (call.request.header("content-type") != kJpegType || !call.request.body.starts_with(kJpegSignature)) {
    throw Refusal(415, "INVALID_MIME_TYPE", "头像必须是 JPEG 图片");
  }
  const auto directory = avatar_directory(call.environment, call.caller.id);
  // An existing avatar is replaced only if the client asks for it with `x-upsert: true`; otherwise
  // the upload is a conflict.
  if (call.request.header("x-upsert") != "true" && fs::exists(directory / kAvatarName)) {
    throw Refusal(409, "DUPLICATE", "The resource already exists");
  }
  // The directory is made only after every check has passed, so a refused upload leaves nothing
  // behind.
  make_private_directory(directory);
  write_private_file(directory / kAvatarName, call.request.body);
  return json_response({{"Key", "avatars/" + path}});
}

Response read_avatar(Call& call, const Fields& path_values) {
  const auto path = path_values.text("path", kObjectPathCharacters);
  check_object_path(path);
  const auto owner = split(path, '/').front();
  // The account must still exist, so a file that outlives its account is not served. A wrong name,
  // an unknown owner and a missing file all give the same 404.
  if (path != owner + "/" + kAvatarName || !call.db.exists("SELECT 1 FROM accounts WHERE id = ?1", {owner})) {
    throw no_such_object();
  }
  return file_response(avatar_directory(call.environment, owner) / kAvatarName,
                       {{"content-type", kJpegType}, {"cache-control", "max-age=3600"}});
}

Response read_release(Call& call, const Fields& path_values) {
  const auto file = find_release(call.environment, path_values.text("path", kObjectPathCharacters));
  if (!file) throw no_such_object();
  const bool is_json = file->extension() == ".json";
  return file_response(*file, {{"content-type", is_json ? "application/json" : "application/octet-stream"}});
}

}  // namespace

fs::path avatar_directory(const Environment& environment, const std::string& user_id) {
  return environment.data_directory / "storage" / "avatars" / user_id;
}

// The data directory comes first, so a file there hides one of the same name in the content
// directory. A malformed path throws, while a file that is not found gives nullopt.
std::optional<fs::path> find_release(const Environment& environment, const std::string& object_path) {
  check_object_path(object_path);
  for (const auto& bucket : {environment.data_directory / "storage" / "app-releases",
                             environment.content_directory / "releases"}) {
    // With an error code, a path that cannot be examined counts as absent and the search goes on;
    // the other overload would throw.
    std::error_code unreadable;
    if (fs::is_regular_file(bucket / object_path, unreadable)) return bucket / object_path;
  }
  return std::nullopt;
}

void register_storage(Registry& registry) {
  // The upload holds the write lock, so it cannot slip in behind the deletion of its account.
  registry.routes.push_back({.method = "POST",
                             .path = "/storage/v1/object/avatars/{path...}",
                             .access = Access::write,
                             .run = upload_avatar,
                             .max_body_bytes = kMaxAvatarBytes,
                             .needs_client_key = true,
                             .takes_json = false});
  // Reading an avatar looks up the account and so needs read access to the database; the release
  // route below touches only files and asks for none.
  registry.routes.push_back(
      {"GET", "/storage/v1/object/public/avatars/{path...}", Access::read, read_avatar, Audience::anyone});
  registry.routes.push_back({"GET", "/storage/v1/object/public/app-releases/{path...}", Access::none,
                             read_release, Audience::anyone});
}

}  // namespace lumaquill::services
