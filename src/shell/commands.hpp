#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/json.hpp"
#include "support/result.hpp"

/// The channel between page and host, free of Qt so that command bodies build and test without a display.
namespace lumaquill::shell {

struct Context;

/// What the application may ask of the shell, from any thread.
class Application {
 public:
  virtual ~Application() = default;

  [[nodiscard]] virtual const Context& context() const = 0;

  /// Lost when the window's page has no listener for it. When there is no such window, `if_no_window` runs
  /// instead, on the main thread.
  virtual void emit_to(std::string_view window_label, std::string_view event, Json payload,
                       std::function<void()> if_no_window = {}) = 0;

  /// Runs a task off the main thread. Tasks never wait for one another, and the process does not wait
  /// for them when it ends.
  virtual void spawn(std::function<void()> task) = 0;

  /// Closes the windows in the ordinary way, then starts whatever is now installed in this program's place.
  virtual void restart() = 0;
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

/// One row of a command table.
struct Command {
  enum class Kind {
    /// Runs on the main thread, so it must be quick.
    synchronous,
    /// Runs as a task of its own, and may block.
    asynchronous,
  };

  std::string_view name;
  Kind kind;
  /// Extracts the arguments (shell/arguments.hpp) and runs the body. What it returns is the answer.
  std::function<Result<Json>(const Invocation&)> run;
};

[[nodiscard]] CommandDispatcher make_dispatcher(std::vector<Command> table);

}  // namespace lumaquill::shell
