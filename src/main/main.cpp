/*
 * Starts the host with the built-in install directory and resources.
 */
#include <iostream>

#include "main/start_up.hpp"
#include "shell/qt/run.hpp"

int main() {
  using namespace lumaquill;
  return start_host({LUMAQUILL_INSTALL_DIR, embedded_resources(), shell::run_application}, std::cerr);
}
