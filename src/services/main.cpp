/*
 * Starts the services program: it parses the command line, then serves or carries out one
 * administrative command. Without a command, run hands over to serve; the named commands set a
 * user's role, the classroom server or the mail relay. Wrong usage is returned as status 2 by
 * refuse_usage, while other failures are thrown and become a message and EXIT_FAILURE in main.
 */
#include <malloc.h>
#include <sys/stat.h>

#include <cstdlib>

#include "services/accounts/accounts.hpp"
#include "services/areas.hpp"
#include "services/auth/mail_relay.hpp"
#include "services/classroom/room_server.hpp"
#include "services/program/read_secret.hpp"
#include "services/program/serve.hpp"

namespace lumaquill::services {
namespace {

constexpr int kUsageStatus = 2;
/// Every connection has a thread, and without a bound each would keep an arena of freed memory of its own.
constexpr int kMallocArenas = 4;

int refuse_usage(const std::string& reason) {
  fmt::print(stderr, "lumaquill-services: {}\nTry lumaquill-services --help\n", reason);
  return kUsageStatus;
}

int run_set_role(const Options& options) {
  // The command's words include its name, so three means name, address and role. A wrong count and
  // an unknown role both leave this empty and get the same message.
  const auto role = options.command.size() == 3 ? parse_role(options.command[2]) : std::nullopt;
  if (!role) return refuse_usage("set-role takes an e-mail address and one of user, student, teacher, admin");
  const auto& email = options.command[1];
  const auto file = database_file(options.settings.data_directory);
  DatabasePool databases(file, {});
  // The file is tested first, so no connection is leased when there is no database. That case and
  // an unknown address end in the same error.
  if (!std::filesystem::exists(file) || !set_role(*databases.lease(), email, *role, system_time())) {
    throw std::runtime_error(fmt::format("nobody has signed up as {}", email));
  }
  fmt::print("{} now has the role {}\n", email, role_name(*role));
  return EXIT_SUCCESS;
}

int run_set_classroom_server(const Options& options) {
  if (options.command.size() != 3) {
    return refuse_usage("set-classroom-server takes an address and an API key, and asks for the secret");
  }
  // The secret is asked for rather than taken as an argument, since arguments can show up in
  // process lists and shell history.
  const auto secret = read_secret("API secret: ");
  const RoomServer server{options.command[1], options.command[2], secret};
  const Services services(options.settings, all_areas());
  const auto saved = save_room_server(services.environment(), server);
  // A server that save_room_server turns down is reported like wrong usage, with its reason and
  // status 2.
  if (!saved) return refuse_usage(saved.error());
  fmt::print("Lessons are now held on {}\n", server.url);
  return EXIT_SUCCESS;
}

int run_set_mail_relay(const Options& options) {
  const auto& words = options.command;
  // `set-mail-relay off` has two words, and setting a relay takes four: the name, the address, the
  // user and the sender.
  const bool off = words.size() == 2 && words[1] == "off";
  if (words.size() != 4 && !off) {
    return refuse_usage(
        "set-mail-relay takes an smtps:// or smtp:// address, a user name and the sender's "
        "address, and asks for the password; or off");
  }
  std::optional<MailRelay> relay;
  // With off, no password is asked for and the relay stays empty, which is what save_mail_relay is
  // given.
  if (!off) relay = MailRelay{words[1], words[2], words[3], read_secret("Relay password: ")};
  const Services services(options.settings, all_areas());
  const auto saved = save_mail_relay(services.environment(), relay);
  if (!saved) return refuse_usage(saved.error());
  // relay->url is read only in the branch where a relay was set; with off there is no value to
  // read.
  fmt::print("{}\n", off ? std::string("Confirmations wait in the outbox only")
                         : fmt::format("Confirmations are now sent through {}", relay->url));
  return EXIT_SUCCESS;
}

int run(const std::vector<std::string>& arguments) {
  const auto options = parse_options(arguments);
  if (!options) return refuse_usage(options.error());
  // Help is looked at before the command, so asking for it prints the usage even when a command is
  // also given.
  if (options->help) {
    fmt::print("{}", usage());
  } else if (options->command.empty()) {
    serve(*options);
  } else {
    const auto& name = options->command.front();
    if (name == "set-role") return run_set_role(*options);
    if (name == "set-classroom-server") return run_set_classroom_server(*options);
    if (name == "set-mail-relay") return run_set_mail_relay(*options);
    return refuse_usage("unknown command " + name);
  }
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace lumaquill::services

// The umask takes group and other permissions away from files the process creates later: one asked
// for with mode 0666 gets 0600. Both it and the arena limit are set before run, so they are in
// force before any file is made or connection served.
int main(int argc, char** argv) {
  ::umask(S_IRWXG | S_IRWXO);
  ::mallopt(M_ARENA_MAX, lumaquill::services::kMallocArenas);
  try {
    // Skips argv[0], the program's own name.
    return lumaquill::services::run({argv + 1, argv + argc});
  } catch (const std::exception& error) {
    fmt::print(stderr, "lumaquill-services: {}\n", error.what());
    return EXIT_FAILURE;
  }
}
