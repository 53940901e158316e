#pragma once

#include <QWebEngineScript>
#include <span>

#include "shell/blueprint.hpp"

namespace lumaquill::shell {

/// The files of page/ and the plugins' scripts as one, run in the top frame before the page's own scripts.
[[nodiscard]] QWebEngineScript injected_script(std::span<const Plugin> plugins);

}  // namespace lumaquill::shell
