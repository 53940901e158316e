// The real host, except that it trusts the update-signing key in LUMAQUILL_TEST_UPDATE_KEY, and gives an
// installer the seconds in LUMAQUILL_TEST_INSTALL_TIME_LIMIT when that is set.
#include <iostream>

#include "main/start_up.hpp"
#include "platform/directories.hpp"
#include "shell/context.hpp"
#include "shell/qt/run.hpp"

int main() {
  using namespace lumaquill;
  const auto run_with_key = [](const shell::Blueprint& blueprint, shell::Context context) {
    context.config.updater.public_key = platform::environment_variable("LUMAQUILL_TEST_UPDATE_KEY").value();
    if (const auto limit = platform::environment_variable("LUMAQUILL_TEST_INSTALL_TIME_LIMIT"))
      context.config.updater.install_time_limit = std::chrono::seconds(std::stoi(*limit));
    return shell::run_application(blueprint, context);
  };
  return start_host({platform::executable_path()->parent_path(), embedded_resources(), run_with_key},
                    std::cerr);
}
