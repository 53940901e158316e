/*
 * Tells an installed app whether a newer release exists for its platform. The request becomes a
 * channel, which is also the folder where latest.json is looked up; the description found there is
 * checked and its version compared with the running one. A channel without a description, or one
 * with nothing newer, gets an empty answer. Otherwise the description is sent on with its file
 * name turned into a download URL.
 */
#include "services/updates/updates.hpp"

#include <regex>

#include "services/core/files.hpp"
#include "services/storage/storage.hpp"
#include "support/crypto.hpp"
#include "support/version.hpp"

namespace lumaquill::services {
namespace {

/// A release's folder in the bucket. The updater sends target and architecture apart, the page joined.
std::string channel_of(const Request& request) {
  const auto platform = request.parameter("platform");
  if (platform == "android") return "android";
  if (platform != "windows") throw bad_request("不支持的安装平台");

  // The result becomes part of a path, so the whole string must match, which keeps out slashes and
  // dots. Target "windows" with arch "x86_64" and target "windows-x86_64" without arch both give
  // "windows-x86_64"; "windows" alone is refused.
  static const std::regex known("windows-[a-z0-9_]{1,16}");
  std::string target(request.parameter("target"));
  if (const auto arch = request.parameter("arch"); !arch.empty()) target.append("-").append(arch);
  if (!std::regex_match(target, known)) throw bad_request("不支持的安装平台");
  return target;
}

std::optional<std::string> read_release(const Environment& environment, const std::string& path) {
  const auto file = find_release(environment, path);
  return file ? read_whole_file(*file) : std::nullopt;
}

/// The operator's mistake is the server's fault to the caller, and is logged.
Json read_description(const std::string& text, const std::string& channel) {
  // At most 180 characters and no slash, so the package stays in the channel's own folder.
  static const std::regex plain_name(R"(\w[\w.-]{0,179})");
  const auto release = parse_json(text).value_or(Json());
  const auto &version = member(release, "version"), &file = member(release, "file");
  if (!version.is_string() || !parse_version(version.get<std::string>()) || !file.is_string() ||
      !std::regex_match(file.get<std::string>(), plain_name)) {
    throw std::runtime_error(channel + "/latest.json needs a version such as 17.5.0 and a plain file name");
  }
  return release;
}

Response latest_release(Call& call, const Fields&) {
  const auto channel = channel_of(call.request);
  const auto description = read_release(call.environment, channel + "/latest.json");
  if (!description) return no_content();

  auto release = read_description(*description, channel);
  const auto running = parse_version(call.request.parameter("current_version"));
  // The release's version is known to parse, as read_description has checked it. An equal version
  // counts as up to date: 17.5.0 is not offered to an app that runs 17.5.0.
  if (parse_version(release["version"].get<std::string>()) <= running) return no_content();

  const auto package = channel + "/" + release["file"].get<std::string>();
  // A description that was published ahead of its package ends in an error here, not in a link
  // that leads nowhere.
  if (!find_release(call.environment, package)) throw std::runtime_error(package + " is missing");
  // The bare name gives way to the full URL; the description's other fields pass through
  // unchanged.
  release.erase("file");
  release["url"] = call.environment.public_url + "/storage/v1/object/public/app-releases/" + package;
  if (const auto signature = read_release(call.environment, package + ".minisig")) {
    release["signature"] = to_base64(*signature, Base64::standard);
  }
  return json_response(release);
}

}  // namespace

void register_updates(Registry& registry) {
  registry.routes.push_back(
      {"GET", "/functions/v1/app-update", Access::none, latest_release, Audience::anyone});
}

}  // namespace lumaquill::services
