/*
 * Sends one POST to an AI provider and returns its status and body as JSON. The call's arguments
 * come as an object or as a list, become a typed request, and are sent only after the checks of
 * address, body size, TLS and headers have passed. Trouble before or during the transfer becomes
 * an error text, while a completed exchange is a result whatever its status.
 */
#include "main/ai_relay.hpp"

#include <algorithm>
#include <array>

#include "support/http_client.hpp"
#include "support/text.hpp"

namespace lumaquill {
namespace {

using namespace std::chrono_literals;
using Headers = decltype(HttpRequest::headers);

constexpr std::size_t kMaxBodyBytes = 2 * 1024 * 1024;
constexpr auto kConnectTimeout = 15s;
constexpr auto kTotalTimeout = 120s;

// The list form is read by position, so reordering these changes what a list means.
constexpr std::array kFieldOrder = {"url", "headers", "body"};
/// What RFC 9110 allows in a header's name, which is lower-cased before it is checked.
constexpr std::string_view kTokenCharacters = "abcdefghijklmnopqrstuvwxyz0123456789!#$%&'*+-.^_`|~";
constexpr unsigned char kDelete = 0x7F;

constexpr const char* kTlsUnavailable = "安全网络组件初始化失败";
constexpr const char* kAnswerTooLarge = "AI 响应过大";

Result<Json> name_the_fields(const Json& values) {
  if (values.size() > kFieldOrder.size()) return failure("expected at most {} values", kFieldOrder.size());
  auto record = Json::object();
  for (std::size_t index = 0; index < values.size(); ++index) record[kFieldOrder[index]] = values[index];
  return record;
}

bool is_forbidden_in_value(unsigned char byte) {
  // CR or LF could end the header and start another, so control bytes are refused, save the tab.
  // The byte is unsigned: 0xE4 is 228 here and passes, where a signed char would be negative and
  // fail.
  return (byte < ' ' && byte != '\t') || byte == kDelete;
}

Result<Headers> checked_headers(const AiProviderRequest& request) {
  std::map<std::string, std::string> by_lower_name;
  for (const auto& [given_name, value] : request.headers) {
    const std::string name = to_ascii_lower(given_name);
    if (name.empty() || name.find_first_not_of(kTokenCharacters) != name.npos)
      return failure("AI 请求头无效");
    if (std::ranges::any_of(value, is_forbidden_in_value)) return failure("AI 请求头值无效");
    // Names that differ only in case share one entry, and the value met last wins.
    by_lower_name[name] = value;
  }
  return Headers(by_lower_name.begin(), by_lower_name.end());
}

Result<void> refuse_declared_excess(const HttpResponse& response) {
  // This judges only the length that the answer declares; max_body_bytes limits what actually
  // arrives.
  if (response.content_length > kMaxBodyBytes) return tl::unexpected(kAnswerTooLarge);
  return {};
}

std::string message_of(const HttpError& error) {
  switch (error.kind) {
    case HttpError::Kind::setup:
      return kTlsUnavailable;
    case HttpError::Kind::too_large:
    // This can share the message for size because refuse_declared_excess() is the one on_head
    // check; another check there would need its own text.
    case HttpError::Kind::rejected:
      return kAnswerTooLarge;
    case HttpError::Kind::interrupted:
      return "读取 AI 响应失败：" + error.message;
    default:
      if (error.untrusted_certificate)
        return "客户端网络请求失败：接口的证书不受本机信任，请检查接口地址（" + error.message + "）";
      return "客户端网络请求失败：" + error.message;
  }
}

}  // namespace

Result<AiProviderRequest> parse_ai_provider_request(const Json& value) {
  // The list becomes an object first, so this function calls itself only once. A list with just an
  // address leaves headers and body at their defaults.
  if (value.is_array()) return name_the_fields(value).and_then(parse_ai_provider_request);
  if (!member(value, "url").is_string()) return failure("expected a string `url`");
  AiProviderRequest request{.url = value["url"]};

  if (const auto headers = value.find("headers"); headers != value.end()) {
    if (!headers->is_object() || !std::ranges::all_of(*headers, &Json::is_string)) {
      return failure("expected an object of strings in `headers`");
    }
    headers->get_to(request.headers);
  }
  if (const auto body = value.find("body"); body != value.end()) {
    if (!body->is_string()) return failure("expected a string `body`");
    body->get_to(request.body);
  }
  return request;
}

Result<Json> request_ai_provider(const AiProviderRequest& request) {
  const auto url = parse_url(request.url);
  if (!url) return failure("接口地址无效");
  if (url->scheme != "https") return failure("接口地址必须使用 HTTPS");
  if (request.body.size() > kMaxBodyBytes) return failure("AI 请求体过大");
  if (!prepare_tls()) return tl::unexpected(kTlsUnavailable);
  const auto headers = checked_headers(request);
  RETURN_IF_FAILED(headers);

  const HttpOptions options{
      .connect_timeout = kConnectTimeout,
      .total_timeout = kTotalTimeout,
      .max_body_bytes = kMaxBodyBytes,
      .on_head = refuse_declared_excess,
  };
  const auto response = send_http({"POST", url->text, *headers, request.body}, options);
  if (!response) return tl::unexpected(message_of(response.error()));
  // An HTTP error status still gives a result, with `ok` false and the provider's body passed on.
  // The body is made valid UTF-8 first, because JSON text must be.
  return Json{
      {"ok", response->ok()},
      {"status", response->status},
      {"error", response->ok() ? "" : "中转请求失败"},
      {"body", to_valid_utf8(response->body)},
  };
}

}  // namespace lumaquill
