#include "platform/open_url.hpp"

#include "platform/child_process.hpp"

namespace lumaquill::platform {
namespace {

/// The opener may run as long as the browser it starts, so only a prompt failure can be reported.
constexpr std::chrono::milliseconds kTimeToFail{400};

}  // namespace

Result<void> open_url(const std::string& url) {
  if (!url.starts_with("https://") && !url.starts_with("http://") && !url.starts_with("mailto:")) {
    return failure("only web and mail addresses are opened");
  }
  return launch_program({"xdg-open", url}, kTimeToFail);
}

}  // namespace lumaquill::platform
