#include "services/http/message.hpp"

#include <charconv>

#include "support/text.hpp"

namespace lumaquill::services {
namespace {

/// A percent sign that starts no escape stands for itself.
std::string percent_decode(std::string_view text) {
  std::string decoded;
  for (std::size_t at = 0; at < text.size(); ++at) {
    unsigned char byte = 0;
    const char* digits = text.data() + at + 1;
    const bool escaped = text[at] == '%' && at + 2 < text.size() &&
                         std::from_chars(digits, digits + 2, byte, 16).ptr == digits + 2;
    decoded += escaped ? static_cast<char>(byte) : text[at];
    if (escaped) at += 2;
  }
  return decoded;
}

}  // namespace

void Request::set_target(std::string_view target) {
  const auto mark = target.find('?');
  path = percent_decode(target.substr(0, mark));
  query.clear();
  if (mark == target.npos) return;
  for (const auto& pair : split(replace_all(target.substr(mark + 1), "+", " "), '&')) {
    if (pair.empty()) continue;
    const auto equals = pair.find('=');
    query.emplace_back(percent_decode(pair.substr(0, equals)),
                       equals == pair.npos ? "" : percent_decode(pair.substr(equals + 1)));
  }
}

std::string_view Request::header(std::string_view name) const {
  const auto found = headers.find(name);
  return found == headers.end() ? std::string_view() : found->second;
}

std::string_view Request::parameter(std::string_view name) const {
  for (const auto& [key, value] : query) {
    if (key == name) return value;
  }
  return {};
}

Response json_response(const Json& body, int status) {
  return {.status = status,
          .headers = {{"content-type", "application/json; charset=utf-8"}},
          .body = to_json_text(body)};
}

Response no_content() {
  return {.status = 204};
}

}  // namespace lumaquill::services
