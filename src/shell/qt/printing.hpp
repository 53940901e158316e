#pragma once

class QWebEngineView;

namespace lumaquill::shell {

/// Lets the user choose a printer or a PDF file, and prints the view's page there. Returns at once.
void open_print_dialog(QWebEngineView& view);

}  // namespace lumaquill::shell
