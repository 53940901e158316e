// Usage: search-timer DIRECTORY QUERY...
// Searches the pack installed in the directory, and prints how long each whole call took, as JSON.
#include <chrono>
#include <iostream>
#include <span>

#include "search_pack/commands.hpp"

using namespace lumaquill;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

int main(int argc, char** argv) {
  const std::span arguments(argv, argc);
  search_pack::SearchPackState state(arguments[1]);

  // The first load reads the whole database, which a running host has long behind it.
  const auto started = Clock::now();
  if (search_pack::search_pack_status(state).value().at("installed") != true) return EXIT_FAILURE;
  Json report{{"verifyMs", Milliseconds(Clock::now() - started).count()}};

  for (const char* query : arguments.subspan(2)) {
    const auto asked = Clock::now();
    const Json hits = search_pack::search_local_pack(state, query, std::nullopt).value();
    report["searches"].push_back({{"ms", Milliseconds(Clock::now() - asked).count()}, {"hits", hits}});
  }
  std::cout << to_json_text(report) << '\n';
}
