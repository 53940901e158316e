/*
 * Turns the JSON files embedded in the program into the shell's typed settings, and finds the
 * local services that requests may be pinned to. The two sources fail differently. Embedded files
 * are read with `at`, so an absent file or key throws, while the service files are read from disk
 * at run time and anything amiss there gives an empty optional. The deployment file feeds both
 * halves: its address prefixes the updater's endpoint and decides whether local services are
 * looked for.
 */
#include "main/configuration.hpp"

#include <span>
#include <stdexcept>

#include "platform/directories.hpp"
#include "platform/file.hpp"
#include "support/embedded_file.hpp"

namespace lumaquill {

std::span<const EmbeddedFile> embedded_config();

namespace {

constexpr int kHighestPort = 65535;

// `path` is relative to config/ and must match an embedded path exactly. The text is parsed on
// every call, so a caller that needs a lasting object has to keep it, as deployment() does.
Json config_file(std::string_view path) {
  for (const EmbeddedFile& file : embedded_config()) {
    if (file.path == path) return Json::parse(file.text);
  }
  throw std::runtime_error(fmt::format("config/{} is missing", path));
}

shell::WindowConfig window_config(const Json& entry) {
  return {
      .label = entry.at("label"),
      .page = entry.at("page"),
      .title = entry.at("title"),
      .width = entry.at("width"),
      .height = entry.at("height"),
      .min_width = entry.at("minWidth"),
      .min_height = entry.at("minHeight"),
      .decorations = entry.at("decorations"),
  };
}

shell::Capability capability(const std::string& identifier) {
  const Json file = config_file(fmt::format("capabilities/{}.json", identifier));
  return {
      .identifier = file.at("identifier"), .windows = file.at("windows"), .commands = file.at("commands")};
}

shell::UpdaterSettings updater_settings() {
  const Json file = config_file("updater.json");
  const std::string backend = deployment().at("url");
  // The two strings are joined as they are, so one of them has to bring the slash between host and
  // path.
  return {
      .endpoints = {backend + file.at("endpointPath").get<std::string>()},
      .public_key = file.at("publicKey"),
      .install_mode = file.at("installMode"),
      .install_time_limit = std::chrono::seconds(file.at("installTimeLimitSeconds").get<int>()),
  };
}

}  // namespace

shell::AppConfig app_config() {
  const Json file = config_file("app.json");
  shell::AppConfig config{
      .product_name = file.at("productName"),
      .version = file.at("version"),
      .identifier = file.at("identifier"),
      .updater = updater_settings(),
  };
  for (const Json& entry : file.at("windows")) config.windows.push_back(window_config(entry));
  for (const Json& identifier : file.at("capabilities"))
    config.capabilities.push_back(capability(identifier));
  return config;
}

const Json& deployment() {
  // Parsed on the first call and kept until the process ends, so the returned reference stays
  // valid. If parsing throws, the next call tries again.
  static const Json file = config_file("deployment.json");
  return file;
}

std::optional<PinnedServer> find_local_services(const std::string& url,
                                                const std::filesystem::path& directory) {
  const auto address = parse_url(url);
  // A deployment that is not on this machine is never pinned, and the directory is not even read
  // for it.
  if (!address || !is_loopback(*address)) return std::nullopt;

  const auto certificate = platform::read_file(directory / "certificate.pem");
  const auto endpoint = parse_json(platform::read_file(directory / "endpoint.json").value_or(""));
  if (!certificate || !endpoint) return std::nullopt;
  const Json& port = member(*endpoint, "port");
  // The type is tested before the value, so a port written as a string, a negative one or a
  // fraction is refused. Of the numbers, 1 to 65535 pass; 0 and 65536 do not.
  if (!port.is_number_unsigned() || port == 0 || port > kHighestPort) return std::nullopt;
  // The port in the URL and the announced port may differ, so both are kept.
  return PinnedServer{address->host, address->port, port, *certificate};
}

std::optional<PinnedServer> local_services() {
  return find_local_services(deployment().at("url"), platform::application_data_directory() / "services");
}

}  // namespace lumaquill
