/*
 * Decides which addresses an installer may be fetched from and derives a harmless file name from
 * the accepted one. The download check is the install check plus the ban on fragments, so a rule
 * added to the first binds both. A name comes from the last path segment or, failing that, from
 * the version; either way it consists of ASCII letters, digits, dots, hyphens and underscores.
 */
#include "main/install_address.hpp"

#include <cctype>
#include <regex>

#include "support/characters.hpp"

namespace lumaquill {
namespace {

constexpr std::size_t kMaxNameBytes = 180;
constexpr std::size_t kMaxVersionCharacters = 80;

// Replaces by code point, not by byte, so an accented letter becomes one underscore: `my
// app(1).exe` gives `my_app_1_.exe`.
std::string sanitize(std::string_view text) {
  std::string safe;
  for (const char32_t character : to_code_points(text)) {
    const bool kept = (character < 0x80 && std::isalnum(static_cast<int>(character))) || character == '.' ||
                      character == '-';
    safe += kept ? static_cast<char>(character) : '_';
  }
  return safe;
}

/// The file may be copied to a system on which these names open a device.
bool is_device_name(const std::string& name) {
  // The whole name has to match, with or without a suffix: `con.exe` and `COM1.tar.exe` are device
  // names, `console.exe` is not.
  static const std::regex device(R"((con|prn|aux|nul|com[1-9]|lpt[1-9])(\..*)?)", std::regex::icase);
  return std::regex_match(name, device);
}

bool is_usable(const std::string& decoded, const std::string& name, const std::string& extension) {
  const auto is_blank_or_dot = [](char byte) { return byte == ' ' || byte == '.'; };
  // The name is tested for emptiness first, because front() and back() need a decoded text with at
  // least one character. Slashes, control characters and outer blanks are looked for in the
  // decoded text, since the sanitised name shows them as underscores.
  return !name.empty() && name.size() <= kMaxNameBytes && !is_blank_or_dot(decoded.front()) &&
         !is_blank_or_dot(decoded.back()) && decoded.find_first_of("/\\") == decoded.npos &&
         !has_control_character(decoded) && name.find("..") == name.npos && !is_device_name(name) &&
         to_ascii_lower(name).ends_with(extension);
}

}  // namespace

Result<Url> check_install_address(std::string_view text) {
  const auto url = parse_url(text);
  if (has_control_character(text) || !url) return failure("安装地址无效");
  // The password is tested apart from the user, so an address with an empty user and a password is
  // refused as well.
  if (url->scheme != "https" || url->host.empty() || !url->user.empty() || url->password) {
    return failure("安装地址必须使用 HTTPS");
  }
  return url;
}

Result<Url> check_download_address(std::string_view text) {
  auto url = check_install_address(text);
  if (url && url->has_fragment) return failure("安装包下载地址不能包含片段");
  return url;
}

Result<std::string> installer_file_name(const Url& address, std::string_view platform,
                                        std::string_view version) {
  if (platform != "windows" && platform != "android") return failure("不支持的安装包类型");
  const std::string extension = platform == "windows" ? ".exe" : ".apk";

  // Split before decoding, so an encoded slash stays inside the segment, where is_usable finds it
  // and the fallback name is used.
  const auto decoded = percent_decode(split(address.path, '/').back());
  if (auto name = sanitize(decoded); is_usable(decoded, name, extension)) return name;

  // Version `1.2/3` for windows gives `Lumaquill-1.2_3.exe`. The cut to 80 characters keeps the
  // result at 94 bytes or fewer, within the limit for names.
  const auto label = replace_all(sanitize(first_characters(version, kMaxVersionCharacters)), "..", "_");
  return "Lumaquill-" + (label.empty() ? "new" : label) + extension;
}

}  // namespace lumaquill
