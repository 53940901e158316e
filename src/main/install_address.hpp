#pragma once

#include <string>
#include <string_view>

#include "support/url.hpp"

/// Which addresses an installer may come from, and what its file may be called.
namespace lumaquill {

/// HTTPS, with a host and without credentials.
[[nodiscard]] Result<Url> check_install_address(std::string_view text);

/// The same, and without a fragment.
[[nodiscard]] Result<Url> check_download_address(std::string_view text);

/// The address's own file name when that is harmless, else one made from the version.
[[nodiscard]] Result<std::string> installer_file_name(const Url& address, std::string_view platform,
                                                      std::string_view version);

}  // namespace lumaquill
