/*
 * Splits a request target into path and query, looks up headers and query values by name, and
 * builds JSON and empty responses.
 */
#include "services/http/message.hpp"

#include "support/text.hpp"
#include "support/url.hpp"

namespace lumaquill::services {

void Request::set_target(std::string_view target) {
  const auto mark = target.find('?');
  path = percent_decode(target.substr(0, mark));
  query.clear();
  if (mark == target.npos) return;
  // Splitting comes before decoding, so an escaped separator stays in its value: `a=1%262&b=x+y`
  // gives `1&2` and `x y`.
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

// The first of repeated names wins, and the view is good only while `query` is unchanged.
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
