/*
 * Turns the command line into Options. Parsing starts from defaults, taken from the embedded
 * deployment file and the program's own location, and lets each option overwrite one field. Words
 * that are not options are gathered in order as the command. Bad input comes back as a failed
 * Result with a message for the user, and the certificate and key are compared only after all
 * words are read, so their order is free.
 */
#include "services/program/options.hpp"

#include <charconv>
#include <span>

#include "platform/directories.hpp"
#include "support/embedded_file.hpp"
#include "support/url.hpp"

namespace lumaquill {
std::span<const EmbeddedFile> embedded_deployment();
}

namespace lumaquill::services {
namespace {

// The whole text must be the number. "80a" stops before the end, "65536" does not fit the type,
// and an empty text or "-1" holds no number that from_chars accepts here.
std::optional<std::uint16_t> parse_port(std::string_view text) {
  std::uint16_t port = 0;
  const auto [end, error] = std::from_chars(text.begin(), text.end(), port);
  if (error != std::errc() || end != text.end()) return std::nullopt;
  return port;
}

std::string without_trailing_slashes(const std::string& url) {
  return url.substr(0, url.find_last_not_of('/') + 1);
}

// The embedded list must hold at least one file, as its front is read without a check.
Result<Options> defaults() {
  const auto program = platform::executable_path();
  RETURN_IF_FAILED(program);
  const auto deployment = Json::parse(embedded_deployment().front().text);
  const auto url = without_trailing_slashes(deployment.at("url"));
  const auto address = parse_url(url);
  RETURN_IF_FAILED(address);
  // A program at /opt/app/bin/name looks for its content in /opt/app/content. The port comes from
  // the configured address, so a later --public-url changes the links but not the port.
  return Options{.settings = {.data_directory = platform::application_data_directory() / "services",
                              .content_directory = program->parent_path().parent_path() / "content",
                              .public_url = url,
                              .client_key = deployment.at("publishableKey")},
                 .port = static_cast<std::uint16_t>(address->port)};
}

// Stores one option's value. Options may already be changed when this fails, which does no harm
// because parse_options then returns the failure in their place.
Result<void> set_option(Options& options, const std::string& name, const std::string& value) {
  if (name == "--port") {
    const auto port = parse_port(value);
    if (!port) return failure("--port takes a number from 0 to 65535");
    options.port = *port;
  } else if (name == "--public-url") {
    if (!value.starts_with("https://")) return failure("--public-url must start with https://");
    options.settings.public_url = without_trailing_slashes(value);
  } else if (name == "--listen") {
    options.address = value;
  } else if (name == "--content") {
    options.settings.content_directory = value;
  } else if (name == "--certificate") {
    options.certificate_file = value;
  } else if (name == "--key") {
    options.key_file = value;
  } else {
    return failure("unknown option {}", name);
  }
  // This catches an empty value for the options that store it as it stands. --port and
  // --public-url have refused it above with messages of their own.
  return value.empty() ? failure("{} needs a value", name) : Result<void>();
}

}  // namespace

Result<Options> parse_options(const std::vector<std::string>& arguments) {
  auto options = defaults();
  RETURN_IF_FAILED(options);
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const auto& word = arguments[at];
    if (word == "--help" || word == "-h") {
      // Reading goes on after this, so a mistake later in the line is still reported as a failure.
      options->help = true;
    } else if (word.starts_with("--")) {
      // Takes the next word as the value and steps past it, so that it does not end up in the
      // command. An option at the very end gets an empty value, which set_option refuses.
      const auto value = ++at < arguments.size() ? arguments[at] : "";
      RETURN_IF_FAILED(set_option(*options, word, value));
    } else {
      options->command.push_back(word);
    }
  }
  // The two sides differ only when exactly one file was given.
  if (options->certificate_file.empty() != options->key_file.empty()) {
    return failure("--certificate and --key go together");
  }
  return options;
}

// The options and defaults named here are written by hand, so a change to set_option or defaults
// has to be repeated in this text.
std::string_view usage() {
  return R"(Usage: lumaquill-services [OPTION...]
       lumaquill-services set-role EMAIL user|student|teacher|admin
       lumaquill-services set-classroom-server wss://ADDRESS API_KEY
       lumaquill-services set-mail-relay smtps://HOST[:PORT] USER SENDER | off

Serves Lumaquill's accounts and learning records over HTTPS until it gets a signal.
The data is kept in $XDG_DATA_HOME/Lumaquill/services.

  --port NUMBER        the port; 0 picks a free one (default: that of the configured address)
  --listen ADDRESS     the IP address to listen on (default: 127.0.0.1)
  --public-url URL     the address to put into links (default: the configured address)
  --certificate FILE   your own certificate chain in PEM form (default: a self-signed one)
  --key FILE           its private key
  --content DIRECTORY  the lexicon and shipped releases (default: ../content from this program)
  --help               show this text

set-role changes the role of an account that has signed up, also while the services run.
set-classroom-server names the LiveKit server for video lessons. It reads the API secret
from the standard input.
set-mail-relay sends the mail that confirms a new address through an SMTP relay, as SENDER.
It reads the password from the standard input. smtps:// speaks TLS from the start; smtp://
is upgraded with STARTTLS, which is required unless the relay is on this machine.
)";
}

}  // namespace lumaquill::services
