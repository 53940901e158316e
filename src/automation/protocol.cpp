/*
 * Turns a tool's line into a checked request, and a response into the line that goes back.
 * Validation narrows step by step, from size and JSON shape to method, fields, token and scopes,
 * and later steps rely on types that earlier ones have checked. The method table decides which
 * fields a request may have, which scope it needs and whether it has an effect. Whether a
 * well-formed token belongs to a connection is left to the registry.
 */
#include "automation/protocol.hpp"

#include <algorithm>
#include <vector>

#include "support/characters.hpp"
#include "support/crypto.hpp"

namespace lumaquill::automation {
namespace {

using Keys = std::vector<std::string_view>;

constexpr std::size_t kMaxRequestIdBytes = 100;
constexpr std::size_t kMaxNameCharacters = 80;
constexpr std::size_t kTokenCharacters = 64;

// Required fields must be there and not blank; optional ones may be missing or blank. The scope
// views static text, so a request can carry it on after validation.
struct Method {
  std::string_view name;
  Keys required;
  Keys optional;
  std::string_view scope;
  bool has_effect = false;
};

const Method* find_method(std::string_view name) {
  static const std::vector<Method> methods = {
      {"articles.open", {"operationId"}, {}, kReadScope, true},
      {"operations.get", {"operationId"}, {}, kReadScope},
      {"articles.import",
       {"title", "content", "operationId"},
       {"translation", "sourceName"},
       kWriteScope,
       true},
      {"articles.preview", {"title", "content"}, {"translation", "sourceName"}, kWriteScope},
      {kConnectMethod, {"name"}, {"scopes"}},
  };
  const auto found = std::ranges::find(methods, name, &Method::name);
  return found == methods.end() ? nullptr : &*found;
}

bool lists(const Keys& keys, std::string_view key) {
  return std::ranges::find(keys, key) != keys.end();
}

const std::string& text_of(const Json& value) {
  return value.get_ref<const std::string&>();
}

bool has_request_shape(const Json& line) {
  if (!line.is_object()) return false;
  const auto& token = member(line, "token");
  // Equal size means no unknown key: the three required ones, and `token` if it is there, even as
  // null.
  const std::size_t known_keys = line.contains("token") ? 4 : 3;
  return member(line, "requestId").is_string() && member(line, "method").is_string() &&
         line.contains("params") && (token.is_null() || token.is_string()) && line.size() == known_keys;
}

bool is_request_id(const std::string& id) {
  return !id.empty() && id.size() <= kMaxRequestIdBytes && std::ranges::all_of(id, [](unsigned char byte) {
    // The range test keeps bytes above 0x7F out, whatever the locale makes isalnum() say.
    return byte < 0x80 && (std::isalnum(byte) || byte == '-' || byte == '_');
  });
}

bool has_fields_of(const Method& method, const Json& params) {
  for (const auto& [key, value] : params.items()) {
    if (!lists(method.required, key) && !lists(method.optional, key)) return false;
    // `scopes` is the one field that need not be text, and only the connect method lists it.
    // text_of() throws on other types, so its uses below and in validation rely on this loop.
    if (key != "scopes" && !value.is_string()) return false;
  }
  return std::ranges::all_of(method.required, [&](std::string_view key) {
    return params.contains(key) && !is_blank(text_of(member(params, key)));
  });
}

bool is_connection_name(const std::string& name) {
  return count_characters(name) <= kMaxNameCharacters && !has_control_character(name);
}

bool is_token(const Json& token) {
  return token.is_string() && text_of(token).size() == kTokenCharacters &&
         text_of(token).find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

bool is_operation_id(const std::string& id) {
  // In the 8-4-4-4-12 layout the third group starts at 8+1+4+1 = 14 and the fourth at 14+4+1 = 19.
  // is_uuid() is tested first, so both positions exist.
  constexpr std::size_t kVersionAt = 14;
  constexpr std::size_t kVariantAt = 19;
  return is_uuid(id) && id[kVersionAt] >= '1' && id[kVersionAt] <= '8' &&
         std::string_view("89abAB").find(id[kVariantAt]) != std::string_view::npos;
}

}  // namespace

Outcome<AutomationRequest> validate_automation_request(std::string_view line) {
  const auto invalid_field = refusal("INVALID_REQUEST", "请求字段无效");
  // Checked before parsing, so an oversized line costs no JSON tree. The line feed counts:
  // 67108864 bytes including it still pass.
  if (line.size() > kMaxLineBytes) return refusal("REQUEST_TOO_LARGE", "本机接口每次请求最多支持 64 MiB");
  // A line that does not parse becomes null, which then fails the shape check.
  auto request = parse_json(line, DuplicateKeys::refuse).value_or(Json());
  if (!has_request_shape(request)) return refusal("INVALID_REQUEST", "请求必须是符合接口格式的 JSON 对象");

  auto& params = request["params"];
  if (!is_request_id(text_of(request["requestId"])) || !params.is_object()) return invalid_field;
  const auto* method = find_method(text_of(request["method"]));
  if (!method) return refusal("UNSUPPORTED_METHOD", "不支持此自动化操作");
  if (!has_fields_of(*method, params)) return invalid_field;

  const auto& token = member(request, "token");
  if (method->name == kConnectMethod) {
    const auto scopes = parse_automation_scopes(params, all_scopes());
    if (!token.is_null() || !is_connection_name(text_of(params["name"])) || !scopes) return invalid_field;
    // Written back so that the page and the registry see an explicit list, with both scopes when
    // the tool named none.
    params["scopes"] = *scopes;
  } else if (!is_token(token)) {
    return refusal("AUTHORIZATION_REQUIRED", "请先在澜羽中授权此连接");
  }
  if (params.contains("operationId") && !is_operation_id(text_of(params["operationId"])))
    return invalid_field;

  return AutomationRequest{std::string(method->name), token.is_null() ? "" : text_of(token), method->scope,
                           std::move(params), method->has_effect};
}

Scopes all_scopes() {
  return {std::string(kReadScope), std::string(kWriteScope)};
}

std::optional<Scopes> parse_automation_scopes(const Json& object, const Scopes& absent) {
  if (!object.contains("scopes")) return absent;
  const auto& list = object["scopes"];
  if (!list.is_array() || list.empty()) return std::nullopt;
  Scopes scopes;
  for (const auto& scope : list) {
    // insert() reports a repeated scope, so ["articles:read","articles:read"] gives nothing, as an
    // unknown scope does.
    if (!scope.is_string() || !all_scopes().contains(text_of(scope)) || !scopes.insert(text_of(scope)).second)
      return std::nullopt;
  }
  return scopes;
}

std::string response_line(const AutomationResponse& response) {
  // Written by hand because "ok" comes first, and the library orders keys by name.
  const auto text =
      response
          ? R"({"ok":true,"result":)" + to_json_text(*response) + "}"
          : R"({"ok":false,"error":)" +
                to_json_text({{"code", response.error().code}, {"message", response.error().message}}) + "}";
  // Strictly below, to leave room for the line feed: 67108863 bytes of text make a line of exactly
  // 67108864. The replacement is short, so the recursion ends after one step.
  if (text.size() < kMaxLineBytes) return text + '\n';
  return response_line(refusal("RESPONSE_TOO_LARGE", "本机接口每次响应最多支持 64 MiB"));
}

}  // namespace lumaquill::automation
