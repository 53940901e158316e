// The host's start-up and shell around a one-line page, with commands that a test can steer.
#include <iostream>
#include <semaphore>

#include "main/start_up.hpp"
#include "platform/directories.hpp"
#include "shell/arguments.hpp"
#include "shell/qt/run.hpp"

namespace {

using namespace lumaquill;
using namespace std::string_view_literals;
using Kind = shell::Command::Kind;

/// A Brotli stream of one uncompressed block.
constexpr shell::Asset kAssets[] = {{"/index.html", "\x0b\x0d\x80<!doctype html><p>Lumaquill\x03"sv, 27}};

// Starts at zero, so a wait blocks until a release; a release that comes first is counted and lets
// the next wait pass at once.
std::counting_semaphore<> releases(0);

Result<Json> echo(const shell::Invocation& call) {
  return shell::string_argument(call, "text");
}

// Blocks its thread until a release, hence the asynchronous kind below; release is synchronous and
// can be called meanwhile.
Result<Json> wait_for_release(const shell::Invocation&) {
  releases.acquire();
  return "released";
}

Result<Json> release(const shell::Invocation&) {
  releases.release();
  return nullptr;
}

Result<Json> send_event(const shell::Invocation& call) {
  const auto window = shell::string_argument(call, "window");
  RETURN_IF_FAILED(window);
  call.application.emit_to(*window, "probe", member(call.arguments, "payload"));
  return nullptr;
}

std::string run_with_probes(shell::Blueprint blueprint, const shell::Context& context) {
  blueprint.dispatcher = shell::make_dispatcher({
      {"echo", Kind::synchronous, echo},
      {"wait_for_release", Kind::asynchronous, wait_for_release},
      {"release", Kind::synchronous, release},
      {"send_event", Kind::asynchronous, send_event},
  });
  // The capture copies the old handler before the assignment replaces it; calling
  // blueprint.on_exit inside would make the handler call itself. The line is printed after the
  // host's own handler, so seeing it shows that this one returned.
  blueprint.on_exit = [own = blueprint.on_exit] {
    own();
    std::cerr << "exit handler ran\n";
  };
  return shell::run_application(blueprint, context);
}

}  // namespace

int main() {
  return start_host({platform::executable_path()->parent_path(), {kAssets}, run_with_probes}, std::cerr);
}
