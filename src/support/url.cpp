/*
 * Takes addresses apart with libcurl's URL parser. Text passes through with_spaces_escaped and
 * feed into a parser handle, and read_url then copies the parts out into a Url. The handle keeps
 * the address it was fed, which is what lets resolve_url feed a base first and a relative
 * reference second.
 */
#include "support/url.hpp"

#include <curl/curl.h>

#include <charconv>
#include <memory>

#include "support/text.hpp"

namespace lumaquill {
namespace {

using Parser = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

/// As a browser reads an address: spaces around it are dropped, and those after its host are written as
/// %20. A space in the host still makes the address invalid.
std::string with_spaces_escaped(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == text.npos) return "";
  text = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  const auto scheme_end = text.find("://");
  // Where the host begins. Zero means that the text names no host, as in "a b/c", and then its
  // spaces are escaped from the start.
  const auto host = scheme_end != text.npos ? scheme_end + 3 : text.starts_with("//") ? 2 : 0;
  const auto after_host = host == 0 ? 0 : std::min(text.find_first_of("/?#", host), text.size());
  return std::string(text.substr(0, after_host)) + replace_all(text.substr(after_host), " ", "%20");
}

Result<void> feed(const Parser& parser, std::string_view given) {
  const auto text = with_spaces_escaped(given);
  // The library reads a C string, so a null byte would silently cut the address short.
  if (text.empty() || text.find('\0') != text.npos) return failure("malformed address");
  // On a handle that already holds an address, this resolves a relative one against it. The flag
  // admits schemes that libcurl cannot transfer.
  const auto code = curl_url_set(parser.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (code != CURLUE_OK) return failure("{}", curl_url_strerror(code));
  return {};
}

// A part that the address lacks comes back as nullopt, which keeps "no query" apart from a query
// that was read.
std::optional<std::string> part(const Parser& parser, CURLUPart which, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(parser.get(), which, &text, flags) != CURLUE_OK) return std::nullopt;
  // The library allocates the text and leaves it to the caller to release with curl_free.
  const std::unique_ptr<char, decltype(&curl_free)> owner(text, curl_free);
  return std::string(text);
}

Result<Url> read_url(const Parser& parser, std::string_view text) {
  RETURN_IF_FAILED(feed(parser, text));
  return Url{
      .text = part(parser, CURLUPART_URL).value_or(""),
      .scheme = part(parser, CURLUPART_SCHEME).value_or(""),
      .user = part(parser, CURLUPART_USER).value_or(""),
      .password = part(parser, CURLUPART_PASSWORD),
      .host = to_ascii_lower(part(parser, CURLUPART_HOST).value_or("")),
      .port = std::stoi(part(parser, CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("0")),
      .path = part(parser, CURLUPART_PATH).value_or("/"),
      .query = part(parser, CURLUPART_QUERY),
      // The library forgets an empty fragment.
      .has_fragment = text.find('#') != text.npos,
  };
}

}  // namespace

// The handle is new and holds no base, so a relative address fails here.
Result<Url> parse_url(std::string_view text) {
  return read_url(Parser(curl_url(), curl_url_cleanup), text);
}

Result<Url> resolve_url(const Url& base, std::string_view reference) {
  const Parser parser(curl_url(), curl_url_cleanup);
  RETURN_IF_FAILED(feed(parser, base.text));
  return read_url(parser, reference);
}

// Compares the spelling alone and looks up no name. The host is already in lower case, and an IPv6
// one keeps its brackets.
bool is_loopback(const Url& url) {
  return url.host == "localhost" || url.host == "127.0.0.1" || url.host == "[::1]";
}

// Decodes in a single pass, so "%2541" gives "%41" and not "A". The result may hold null bytes or
// invalid UTF-8.
std::string percent_decode(std::string_view text) {
  std::string decoded;
  for (std::size_t at = 0; at < text.size(); ++at) {
    unsigned char byte = 0;
    const char* digits = text.data() + at + 1;
    // Both digits must lie within the text and be hexadecimal: "%4" and "%zz" stay as they are.
    const bool escaped = text[at] == '%' && at + 2 < text.size() &&
                         std::from_chars(digits, digits + 2, byte, 16).ptr == digits + 2;
    decoded += escaped ? static_cast<char>(byte) : text[at];
    if (escaped) at += 2;
  }
  return decoded;
}

}  // namespace lumaquill
