/*
 * Reads one trimmed line from the standard input, with a terminal's echo off meanwhile. Piped
 * input gets no prompt.
 */
#include "services/program/read_secret.hpp"

#include <termios.h>
#include <unistd.h>

#include <iostream>

#include "support/text.hpp"

namespace lumaquill::services {

std::string read_secret(std::string_view prompt) {
  termios usual{};
  const bool is_terminal = ::tcgetattr(STDIN_FILENO, &usual) == 0;
  if (is_terminal) {
    termios silent = usual;
    // ECHONL still shows the newline, so later output starts on a fresh line.
    silent.c_lflag = (usual.c_lflag & ~tcflag_t{ECHO}) | ECHONL;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    std::cerr << prompt;
  }
  std::string line;
  std::getline(std::cin, line);
  // The settings belong to the terminal and would outlast the program.
  if (is_terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &usual);
  return trim(line);
}

}  // namespace lumaquill::services
