#include "shell/qt/asset_server.hpp"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>

#include "shell/routing.hpp"

namespace lumaquill::shell {

void AssetServer::requestStarted(QWebEngineUrlRequestJob* job) {
  const QUrl url = job->requestUrl();
  const Asset* asset =
      is_app_address(url.toString().toStdString()) ? find_asset(assets_, url.path().toStdString()) : nullptr;
  if (!asset) return job->fail(QWebEngineUrlRequestJob::UrlNotFound);
  // Straight into the buffer that the engine reads: a large script is decompressed and never copied.
  QByteArray bytes(static_cast<qsizetype>(asset->size), Qt::Uninitialized);
  if (!decompress_into(*asset, {bytes.data(), asset->size})) {
    return job->fail(QWebEngineUrlRequestJob::RequestFailed);
  }

  auto* body = new QBuffer(job);
  body->setData(bytes);
  const std::string_view type = content_type(*asset);
  job->reply(QByteArray(type.data(), std::ssize(type)), body);
}

}  // namespace lumaquill::shell
