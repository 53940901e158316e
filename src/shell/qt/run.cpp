#include "shell/qt/run.hpp"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTimer>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/child_process.hpp"
#include "platform/directories.hpp"
#include "shell/qt/app_window.hpp"
#include "shell/qt/engine.hpp"
#include "shell/qt/termination.hpp"

namespace lumaquill::shell {
namespace {

constexpr int kSetupFailedStatus = 101;
/// Time for the page to say what is about to happen.
constexpr std::chrono::seconds kNoticeBeforeRestart(1);

/// Outlives Qt's objects, so that a task which ends late finds somebody to tell, and is ignored.
class QtDesktop final : public Desktop {
 public:
  QtDesktop(const Blueprint& blueprint, const Context& context) : blueprint_(blueprint), context_(context) {}

  const Context& context() const override { return context_; }

  void spawn(std::function<void()> task) override { std::thread(std::move(task)).detach(); }

  void emit_to(std::string_view window_label, std::string_view event, Json payload,
               std::function<void()> if_no_window) override {
    post([this, label = std::string(window_label), name = std::string(event), text = to_json_text(payload),
          if_no_window = std::move(if_no_window)] {
      if (const auto window = windows_.find(label); window != windows_.end()) {
        window->second->send_event(name, text);
      } else if (if_no_window) {
        if_no_window();
      }
    });
  }

  void restart() override {
    post([this] {
      restarting_ = true;
      QTimer::singleShot(kNoticeBeforeRestart, receiver_.get(), [this] { close_windows(); });
    });
  }

  [[nodiscard]] bool is_restarting() const { return restarting_; }

  Result<void> create_window(const WindowConfig& config,
                             const std::filesystem::path& data_directory) override {
    if (windows_.contains(config.label)) return failure("a window labelled {} exists already", config.label);
    if (!profile_) {
      auto profile = create_profile(data_directory, context_.assets);
      RETURN_IF_FAILED(profile);
      profile_ = std::move(*profile);
    }
    const ShellAccess shell{*this, blueprint_, [this](auto task) { post(std::move(task)); }};
    windows_[config.label] = std::make_unique<AppWindow>(config, *profile_, shell);
    return {};
  }

  int run() {
    const auto ready = blueprint_.setup(*this);
    if (!ready) fmt::print(stderr, "Lumaquill could not be set up: {}\n", ready.error());
    const int status = ready ? QApplication::exec() : kSetupFailedStatus;
    if (blueprint_.on_exit) blueprint_.on_exit();
    shut_down();
    return status;
  }

  void close_windows() {
    for (const auto& [label, window] : windows_) window->close();
  }

 private:
  void post(std::function<void()> task) {
    const std::scoped_lock lock(mutex_);
    if (receiver_) QMetaObject::invokeMethod(receiver_.get(), std::move(task), Qt::QueuedConnection);
  }

  void shut_down() {
    {
      const std::scoped_lock lock(mutex_);
      receiver_.reset();
    }
    // The profile writes its storage out as it goes, and must go after the pages that use it.
    windows_.clear();
    profile_.reset();
  }

  const Blueprint& blueprint_;
  const Context& context_;
  bool restarting_ = false;
  std::mutex mutex_;
  std::unique_ptr<QObject> receiver_ = std::make_unique<QObject>();
  std::unique_ptr<QWebEngineProfile> profile_;
  std::map<std::string, std::unique_ptr<AppWindow>> windows_;
};

/// Qt's own dialogs and menus speak the page's language.
void install_translations() {
  for (const char* catalogue : {"qtbase_zh_CN", "qtwebengine_zh_CN"}) {
    auto* translator = new QTranslator(qApp);
    if (translator->load(catalogue, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QApplication::installTranslator(translator);
    }
  }
}

void set_identity(const Context& context) {
  QApplication::setApplicationName(QString::fromStdString(context.config.product_name));
  QApplication::setApplicationVersion(QString::fromStdString(context.config.version));
  QApplication::setDesktopFileName(QString::fromStdString(context.config.identifier));
  QPixmap icon;
  icon.loadFromData(QByteArray(context.window_icon_png.data(), std::ssize(context.window_icon_png)));
  QApplication::setWindowIcon(icon);
}

/// Without one Qt would abort the process.
bool has_display() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

std::string run_application(const Blueprint& blueprint, const Context& context) {
  if (!has_display()) return "there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  // Asked now: once an update has replaced the file, the system no longer knows it by this path.
  const auto executable = platform::executable_path().value_or("");
  prepare_engine(blueprint.pinned_server);

  // The program takes no arguments, and so Qt and the engine get none.
  std::string name = context.config.product_name;
  int argument_count = 1;
  char* arguments[] = {name.data(), nullptr};
  auto application = std::make_unique<QApplication>(argument_count, arguments);
  set_identity(context);
  install_translations();

  QtDesktop desktop(blueprint, context);
  on_termination_signal([&desktop] { desktop.close_windows(); });
  const int status = desktop.run();
  application.reset();
  if (desktop.is_restarting()) {
    fmt::print(stderr, "Lumaquill could not restart: {}\n", platform::become_program(executable));
  }
  // Static objects are not destroyed under the feet of a running task.
  std::quick_exit(status);
}

}  // namespace lumaquill::shell
