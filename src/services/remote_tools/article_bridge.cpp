/*
 * Turns a page's WebSocket request into a device that the article tools can reach. The request is
 * authenticated first, then its device id and name are checked, and a Device is made from them.
 * The session's callbacks tie that device to the socket: opening lists it in the shared Devices,
 * messages go to it, and closing takes it off the list.
 */
#include "services/remote_tools/article_bridge.hpp"

#include "services/auth/sessions.hpp"
#include "support/text.hpp"

namespace lumaquill::services::remote_tools {
namespace {

constexpr auto kProtocolHeader = "sec-websocket-protocol";
constexpr auto kProtocol = "lumaquill.article.v1";
constexpr std::string_view kTokenPrefix = "lumaquill-token.";
constexpr Range kDeviceIdCharacters = {1, 100};
constexpr Range kDeviceNameCharacters = {1, 100};

/// A page cannot set a header on a WebSocket, so its access token comes as a second subprotocol.
std::string access_token_of(const Request& request) {
  // From "lumaquill.article.v1, lumaquill-token.abc" the token is "abc". The order of the pieces
  // does not matter, and a missing token comes back empty for authenticate to judge.
  std::string token;
  bool speaks_protocol = false;
  for (const auto& piece : split(request.header(kProtocolHeader), ',')) {
    const auto offered = trim(piece);
    if (offered == kProtocol) speaks_protocol = true;
    if (offered.starts_with(kTokenPrefix)) token = offered.substr(kTokenPrefix.size());
  }
  if (!speaks_protocol) throw bad_request(fmt::format("The subprotocol must be {}", kProtocol));
  return token;
}

Device::Identity identify(Call& call) {
  const auto caller = authenticate(call, access_token_of(call.request));
  // The query parameters are wrapped as JSON so that Fields can apply its length checks to them.
  const Json query = {{"deviceId", call.request.parameter("deviceId")},
                      {"deviceName", call.request.parameter("deviceName")}};
  const auto id = Fields(query).text("deviceId", kDeviceIdCharacters);
  const auto name = Fields(query).text("deviceName", kDeviceNameCharacters);
  return {.user_id = caller.id, .session_id = caller.session_id, .id = id, .name = name};
}

Response accept(Call& call, const std::shared_ptr<Devices>& devices) {
  // The callbacks share ownership of the device, which keeps it alive as long as the session holds
  // them.
  const auto device = std::make_shared<Device>(identify(call));
  WebSocketSession session{.max_message_bytes = kLargestMessageBytes};
  session.opened = [devices, device](std::shared_ptr<WebSocket> socket) {
    // The socket is set before the device is listed. The other way round, a tool could find the
    // device and be told that it is offline.
    device->opened(std::move(socket));
    devices->add(device);
  };
  session.received = [device](const std::string& text) { device->received(text); };
  session.closed = [devices, device] { devices->remove(device); };
  // Names the chosen subprotocol only, so the token is not sent back in the response.
  return {.headers = {{kProtocolHeader, kProtocol}}, .websocket = std::move(session)};
}

}  // namespace

void register_article_bridge(Registry& registry, std::shared_ptr<Devices> devices) {
  // The route is open to anyone because the token sits in the subprotocol header, where identify
  // reads and checks it.
  registry.routes.push_back({.method = "GET",
                             .path = "/article-bridge",
                             .access = Access::read,
                             .run = [devices](Call& call, const Fields&) { return accept(call, devices); },
                             .audience = Audience::anyone});
}

}  // namespace lumaquill::services::remote_tools
