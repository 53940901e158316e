/*
 * Turns termination signals into a plain call on the event loop: the signal handler does no more
 * than write to an eventfd, and a notifier on that descriptor runs the callback.
 */
#include "shell/qt/termination.hpp"

#include <sys/eventfd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

namespace lumaquill::shell {
namespace {

int wake_up = -1;

void note_signal(int) {
  eventfd_write(wake_up, 1);
}

}  // namespace

void on_termination_signal(std::function<void()> handler) {
  wake_up = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_up < 0) return;
  auto* notifier = new QSocketNotifier(wake_up, QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [handler = std::move(handler)] {
    eventfd_t count = 0;
    // Reading sets the counter back to zero. Otherwise the descriptor would stay readable and the
    // notifier would keep firing.
    eventfd_read(wake_up, &count);
    handler();
  });

  struct sigaction action {};
  action.sa_handler = note_signal;
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

}  // namespace lumaquill::shell
