/*
 * Compares directories as Windows path text, without asking the file system, to tell whether the
 * program runs from its fixed directory and whether a path lies on drive C:. Both questions use
 * the same folding of case and separators, so a change to it affects both.
 */
#include "main/install_directory.hpp"

#include "platform/file.hpp"
#include "support/text.hpp"

namespace lumaquill {
namespace {

using platform::display_path;

std::string folded(const std::filesystem::path& path) {
  return to_ascii_lower(replace_all(display_path(path), "/", "\\"));
}

std::string without_verbatim_prefix(const std::string& text) {
  constexpr std::string_view kVerbatimPrefix = R"(\\?\)";
  return text.starts_with(kVerbatimPrefix) ? text.substr(kVerbatimPrefix.size()) : text;
}

}  // namespace

// Both `\\?\D:\Apps\Lumaquill\` and `d:/apps/lumaquill` give `d:\apps\lumaquill`. Folding comes
// before the prefix is removed, so a prefix written with forward slashes is recognised too.
std::string directory_comparison_key(const std::filesystem::path& directory) {
  std::string text = folded(directory);
  while (text.ends_with('\\')) text.pop_back();
  return without_verbatim_prefix(text);
}

bool is_on_drive_c(const std::filesystem::path& path) {
  const std::string text = without_verbatim_prefix(folded(path));
  return text == "c:" || text.starts_with("c:\\");
}

Result<void> check_install_directory(const std::filesystem::path& executable,
                                     const std::filesystem::path& install_directory) {
  // A bare root has no relative part and a bare file name has no parent, so neither names a
  // directory to compare.
  if (!executable.has_relative_path() || !executable.has_parent_path()) {
    return failure("无法解析程序所在目录：{}", display_path(executable));
  }
  const std::filesystem::path directory = executable.parent_path();
  if (directory_comparison_key(directory) == directory_comparison_key(install_directory)) return {};
  return failure("正式安装目录固定为 {}，当前程序来自 {}；请从正式目录的快捷方式启动",
                 display_path(install_directory), display_path(directory));
}

}  // namespace lumaquill
