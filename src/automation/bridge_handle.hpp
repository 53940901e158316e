#pragma once

#include "platform/local_socket.hpp"

namespace lumaquill::automation {

/// A listening socket, and the discovery file that tells tools its random name. Both go with the handle.
class AutomationBridgeHandle {
 public:
  /// The file appears only once the socket listens.
  [[nodiscard]] static Result<std::unique_ptr<AutomationBridgeHandle>> open(
      const std::filesystem::path& directory);

  AutomationBridgeHandle(std::filesystem::path discovery_file,
                         std::shared_ptr<platform::LocalListener> listener)
      : discovery_file_(std::move(discovery_file)), listener_(std::move(listener)) {}
  AutomationBridgeHandle(const AutomationBridgeHandle&) = delete;
  AutomationBridgeHandle& operator=(const AutomationBridgeHandle&) = delete;
  ~AutomationBridgeHandle();

  [[nodiscard]] const std::shared_ptr<platform::LocalListener>& listener() const { return listener_; }

 private:
  std::filesystem::path discovery_file_;
  std::shared_ptr<platform::LocalListener> listener_;
};

}  // namespace lumaquill::automation
