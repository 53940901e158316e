/*
 * Starts the listening socket under a fresh random name and tells tools about it through a JSON
 * file that holds the name. open() goes from directory to socket to file, and the first step that
 * fails ends it with an error. The destructor stops the socket, then takes back the file if it is
 * still its own.
 */
#include "automation/bridge_handle.hpp"

#include "platform/directories.hpp"
#include "platform/file_system.hpp"
#include "support/crypto.hpp"
#include "support/json.hpp"

namespace lumaquill::automation {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kPipeNameBytes = 32;
constexpr std::size_t kTemporaryNameBytes = 16;

std::string discovery_record(const platform::LocalListener& listener) {
  return R"({"protocolVersion":1,"pipeName":)" + to_json_text(listener.path().string()) + "}";
}

Result<void> publish(const fs::path& file, const std::string& record) {
  // The temporary file lies in the target's folder and is renamed only after a complete write, so
  // a reader never finds a half-written record under the final name.
  const auto temporary =
      file.parent_path() / (".automation-" + to_hex(random_bytes(kTemporaryNameBytes)) + ".tmp");
  const auto written = platform::File::create_new(temporary).and_then(
      [&](const auto& made) { return made.write_all(record); });
  if (written && platform::rename_durably(temporary, file)) return {};
  std::ignore = platform::remove_file(temporary);
  return written ? failure("无法更新本机连接记录") : failure("无法写入本机连接记录");
}

}  // namespace

Result<std::unique_ptr<AutomationBridgeHandle>> AutomationBridgeHandle::open(const fs::path& directory) {
  if (!directory.is_absolute()) return failure("无法定位本机连接目录");
  if (!platform::create_private_directories(directory)) return failure("无法创建本机连接目录");
  const auto listener =
      platform::LocalListener::listen("lumaquill-automation-" + to_hex(random_bytes(kPipeNameBytes)));
  if (!listener) return failure("无法启动本机自动化连接");
  const auto file = directory / "automation.json";
  RETURN_IF_FAILED(publish(file, discovery_record(**listener)));
  return std::make_unique<AutomationBridgeHandle>(file, *listener);
}

AutomationBridgeHandle::~AutomationBridgeHandle() {
  listener_->stop();
  // A host on another data directory may have published its own socket since.
  const auto stored = parse_json(platform::read_file(discovery_file_).value_or(""), DuplicateKeys::refuse);
  // Both sides are parsed, so values are compared, not text. A record with another pipe name
  // differs and stays.
  if (stored == parse_json(discovery_record(*listener_)))
    std::ignore = platform::remove_file(discovery_file_);
}

}  // namespace lumaquill::automation
