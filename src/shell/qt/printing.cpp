#include "shell/qt/printing.hpp"

#include <QDir>
#include <QEvent>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace lumaquill::shell {
namespace {

/// The engine sends pages to a printer as pictures of this resolution.
constexpr int kDotsPerInch = 300;
constexpr int kLongestFileName = 60;
/// The page's printed documents are laid out for this margin, and the engine lets a print layout's margins
/// override the document's own.
constexpr qreal kPageMarginMillimetres = 12;

QString suggested_pdf_path(const QWebEngineView& view) {
  const QString directory = view.page()->profile()->downloadPath();
  QDir().mkpath(directory);
  const QString name = view.title().left(kLongestFileName).replace(QRegularExpression(R"(^\.|[/\\:])"), "_");
  return QDir(directory).filePath(name + ".pdf");
}

/// Lives from the dialog's opening until the pages are out.
class PrintJob final : public QObject {
 public:
  explicit PrintJob(QWebEngineView& view) : QObject(&view), view_(view) {
    printer_.setDocName(view.title());
    printer_.setResolution(kDotsPerInch);
    printer_.setPageSize(QPageSize(QPageSize::A4));
    const qreal margin = kPageMarginMillimetres;
    printer_.setPageMargins(QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
    if (printer_.outputFormat() == QPrinter::PdfFormat) printer_.setOutputFileName(suggested_pdf_path(view));

    dialog_ = std::make_unique<QPrintDialog>(&printer_, &view);
    connect(dialog_.get(), &QDialog::accepted, this, &PrintJob::print);
    connect(dialog_.get(), &QDialog::rejected, this, [this] {
      deleteLater();
      close_pop_up();
    });
    dialog_->open();
  }

 protected:
  /// The window stays until its pages are out, because another thread is using the printer.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    event->ignore();
    close_afterwards_ = true;
    return true;
  }

 private:
  void print() {
    view_.installEventFilter(this);
    if (printer_.outputFormat() == QPrinter::PdfFormat) {
      // This way the text stays text.
      connect(&view_, &QWebEngineView::pdfPrintingFinished, this, [this](auto, bool ok) { finish(ok); });
      view_.printToPdf(printer_.outputFileName(), printer_.pageLayout(), printer_.pageRanges());
    } else {
      connect(&view_, &QWebEngineView::printFinished, this, &PrintJob::finish);
      view_.print(&printer_);
    }
  }

  void finish(bool succeeded) {
    deleteLater();
    view_.removeEventFilter(this);
    if (!succeeded) {
      report_failure();
    } else if (close_afterwards_) {
      view_.close();
    } else {
      close_pop_up();
    }
  }

  /// A pop-up was opened only to print its document, so it goes once that is done or given up. The main
  /// window, which has no parent, stays.
  void close_pop_up() {
    if (view_.parentWidget() != nullptr) view_.close();
  }

  void report_failure() {
    auto* box = new QMessageBox(QMessageBox::Warning, view_.windowTitle(),
                                "打印失败，请检查打印机或保存位置后重试", QMessageBox::Ok, &view_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  }

  QWebEngineView& view_;
  QPrinter printer_;
  std::unique_ptr<QPrintDialog> dialog_;
  bool close_afterwards_ = false;
};

}  // namespace

void open_print_dialog(QWebEngineView& view) {
  new PrintJob(view);
}

}  // namespace lumaquill::shell
