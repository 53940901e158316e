#include "main/command_table.hpp"

namespace lumaquill {

shell::CommandDispatcher command_dispatcher() {
  // One row for each command: its name, its kind and its handler. See docs/host.md.
  return shell::make_dispatcher({});
}

}  // namespace lumaquill
