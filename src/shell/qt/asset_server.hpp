#pragma once

#include <QWebEngineUrlSchemeHandler>

#include "shell/assets.hpp"

namespace lumaquill::shell {

/// Answers the app origin from the asset table.
class AssetServer final : public QWebEngineUrlSchemeHandler {
 public:
  AssetServer(AssetTable assets, QObject* parent) : QWebEngineUrlSchemeHandler(parent), assets_(assets) {}

  void requestStarted(QWebEngineUrlRequestJob* job) override;

 private:
  AssetTable assets_;
};

}  // namespace lumaquill::shell
