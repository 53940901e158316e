#pragma once

#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "main/configuration.hpp"
#include "shell/routing.hpp"

namespace lumaquill::testing {

/// The shell without a screen: the real configuration and routing, real threads, and a record of the rest.
class RecordingDesktop final : public shell::Desktop {
 public:
  struct Event {
    std::string window_label;
    std::string name;
    Json payload;
  };

  const shell::Context& context() const override { return app_context; }

  void emit_to(std::string_view window_label, std::string_view event, Json payload,
               std::function<void()> if_no_window) override {
    if (missing_windows.contains(std::string(window_label))) {
      if (if_no_window) if_no_window();
      return;
    }
    const std::scoped_lock lock(mutex_);
    events_.push_back({std::string(window_label), std::string(event), std::move(payload)});
  }

  void spawn(std::function<void()> task) override {
    const std::scoped_lock lock(mutex_);
    tasks_.emplace_back(std::move(task));
  }

  void restart() override {}

  Result<void> create_window(const shell::WindowConfig& config,
                             const std::filesystem::path& directory) override {
    windows.emplace_back(config.label, directory);
    return {};
  }

  /// Calls a command as a page would.
  std::future<Result<Json>> invoke(std::string command, Json arguments = Json::object(),
                                   std::string window = "main",
                                   std::string_view page_url = shell::kAppOrigin) {
    const auto answer = std::make_shared<std::promise<Result<Json>>>();
    const auto settle = [answer](Result<Json> outcome) { answer->set_value(std::move(outcome)); };
    shell::route_invocation({std::move(command), std::move(arguments), std::move(window), *this, settle},
                            page_url, dispatcher, plugins);
    return answer->get_future();
  }

  /// The real process ends without waiting for them; a test must not, as its state does not last.
  void finish_tasks() {
    std::vector<std::jthread> running;
    const std::scoped_lock lock(mutex_);
    running.swap(tasks_);
  }

  std::vector<Event> events() {
    const std::scoped_lock lock(mutex_);
    return events_;
  }

  shell::Context app_context{app_config()};
  shell::CommandDispatcher dispatcher;
  std::vector<shell::Plugin> plugins;
  std::vector<std::pair<std::string, std::filesystem::path>> windows;
  /// Windows that events cannot reach, as if they had been closed. Set it before any task runs.
  std::set<std::string> missing_windows;

 private:
  std::mutex mutex_;
  std::vector<Event> events_;
  std::vector<std::jthread> tasks_;
};

}  // namespace lumaquill::testing
