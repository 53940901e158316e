/*
 * Turns a table of commands into a dispatcher that finds a row by name, runs it in place or as a
 * task, and answers with its result.
 */
#include "shell/commands.hpp"

#include <algorithm>
#include <exception>

namespace lumaquill::shell {
namespace {

/// An exception in one body must neither end the process nor leave the page waiting.
Result<Json> outcome_of(const Command& command, const Invocation& invocation) {
  try {
    return command.run(invocation);
  } catch (const std::exception& error) {
    return failure("command `{}` failed: {}", invocation.command, error.what());
  }
}

}  // namespace

CommandDispatcher make_dispatcher(std::vector<Command> table) {
  return [table = std::move(table)](const Invocation& invocation) {
    const auto row = std::ranges::find(table, invocation.command, &Command::name);
    if (row == table.end()) return false;
    if (row->kind == Command::Kind::synchronous) {
      invocation.answer(outcome_of(*row, invocation));
    } else {
      // The task holds copies of the row and the invocation, since it may run after this call has
      // returned. The application is held by reference and must outlive it.
      invocation.application.spawn(
          [command = *row, invocation] { invocation.answer(outcome_of(command, invocation)); });
    }
    return true;
  };
}

}  // namespace lumaquill::shell
