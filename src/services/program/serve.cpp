/*
 * Runs the services from start to stop signal. The signal handlers come first, then the lock on
 * the data directory, which has to be held before any file in it is touched. After that the
 * certificate is prepared, the server starts, and its port is published in endpoint.json. The main
 * thread then sleeps until a signal arrives, takes the file away and stops the server.
 */
#include "services/program/serve.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/file_lock.hpp"
#include "services/areas.hpp"
#include "services/core/files.hpp"
#include "services/http/certificate.hpp"
#include "services/http/server.hpp"

namespace lumaquill::services {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kStopPatience(5);

// The result has two layers: a failed one means that locking went wrong, an empty one that another
// process holds the lock. The caller must keep what is returned for as long as it uses the
// directory.
platform::FileLock claim_directory(const fs::path& directory) {
  make_private_directory(directory);
  auto lock = platform::FileLock::try_acquire(directory / "lock", platform::FileLock::Mode::exclusive);
  if (!lock) throw std::runtime_error(directory.string() + ": " + lock.error());
  if (!*lock) throw std::runtime_error("another copy is already running on " + directory.string());
  return std::move(**lock);
}

/// Each connection takes several descriptors, and the usual soft limit is 1024.
void raise_descriptor_limit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  // A process may raise its soft limit up to the hard one without privileges. If that fails, the
  // old limit simply stays.
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

/// Turns the signals into something to wait for. They are not blocked, which children would inherit.
class StopSignal {
 public:
  // The pipe must exist before the handlers that write to it. A signal that comes before wait()
  // leaves its byte in the pipe and is not lost. With SIGPIPE ignored, writing to a closed
  // connection gives an error instead of ending the process.
  StopSignal() {
    if (::pipe2(pipe_, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, notify);
    std::signal(SIGPIPE, SIG_IGN);
  }

  void wait() const {
    char byte = 0;
    // The awaited signal can itself interrupt the read, which then has to be tried again to fetch
    // the byte.
    while (::read(pipe_[0], &byte, 1) < 0 && errno == EINTR) {
    }
  }

 private:
  // A handler may call only async-signal-safe functions, and write is one. It gets no object,
  // which is why the pipe is static.
  static void notify(int) { [[maybe_unused]] const auto written = ::write(pipe_[1], "", 1); }

  static inline int pipe_[2];
};

// Fills in the paths in the caller's options, which serve then hands to the server. Without a
// certificate of the operator's, one file serves as both certificate and key.
void prepare_certificate(Options& options) {
  const auto& directory = options.settings.data_directory;
  if (options.certificate_file.empty()) {
    options.certificate_file = options.key_file = directory / "identity.pem";
    ensure_loopback_identity(options.certificate_file);
  }
  const auto certificate = certificate_pem(options.certificate_file);
  const auto published = directory / "certificate.pem";
  if (read_whole_file(published) != certificate) write_private_file(published, certificate);
}

}  // namespace

void serve(Options options) {
  const StopSignal stop_signal;
  raise_descriptor_limit();
  const auto claim = claim_directory(options.settings.data_directory);
  const auto endpoint_file = options.settings.data_directory / "endpoint.json";
  // An earlier run may have ended without removing it. Before the claim, this could delete the
  // file of a copy that is still running.
  fs::remove(endpoint_file);
  prepare_certificate(options);

  Services services(options.settings, all_areas());
  // The callbacks refer to services, so the server is declared after it and destroyed before it.
  Server server({.address = options.address,
                 .port = options.port,
                 .certificate_file = options.certificate_file,
                 .key_file = options.key_file,
                 .body_limit = [&](const Request& head) { return services.body_limit(head); },
                 .answer = [&](const Request& request) { return services.answer(request); }});
  // With port 0 the system picks one, so the real number is known only from the server.
  services.listening_on(server.port());
  write_private_file(endpoint_file, to_json_text({{"port", server.port()}}));
  fmt::print("Lumaquill services are listening on {} port {}\n", options.address, server.port());
  // Output to a pipe or file is buffered in blocks, and the line would otherwise stay unseen while
  // the services run.
  std::fflush(stdout);

  stop_signal.wait();
  fs::remove(endpoint_file);
  // A handler that still waits on another server has promised nothing yet, so it can be left behind.
  if (!server.stop(kStopPatience)) std::_Exit(EXIT_SUCCESS);
}

}  // namespace lumaquill::services
