#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "support/json.hpp"
#include "support/result.hpp"

/// The channel between page and host, free of Qt so that command bodies build and test without a display.
namespace lumaquill::shell {

/// What the application may ask of the shell, from any thread.
class Application {
 public:
  virtual ~Application() = default;

  /// Lost when the window's page has no listener for it.
  virtual void emit_to(std::string_view window_label, std::string_view event, Json payload) = 0;

  /// Runs a task off the main thread. Tasks never wait for one another.
  virtual void spawn(std::function<void()> task) = 0;
};

/// One call of a command by a page.
struct Invocation {
  std::string command;
  Json arguments;
  std::string window_label;
  Application& application;
  /// Settles the page's promise. Call it once, from any thread.
  std::function<void(Result<Json>)> answer;
};

/// Returns false, without answering, for a name it does not know.
using CommandDispatcher = std::function<bool(const Invocation&)>;

}  // namespace lumaquill::shell
