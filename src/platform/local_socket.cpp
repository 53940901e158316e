/*
 * Connects programs through Unix stream sockets. `listen` picks a directory, binds the socket and
 * returns a shared listener, whose `accept` yields connections from the same user until `stop` is
 * called. Reading and writing on a connection wait in `becomes_ready`, against a fixed point in
 * time rather than a fresh timeout for each step. The listener's `stopped_` flag is what lets a
 * thread blocked in `accept` tell a stop from a passing failure.
 */
#include "platform/local_socket.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <thread>

#include "platform/directories.hpp"

namespace lumaquill::platform {
namespace {

namespace fs = std::filesystem;

// One byte is kept for the terminating zero; on Linux this leaves 107.
constexpr std::size_t kMaxPathBytes = sizeof(sockaddr_un::sun_path) - 1;
/// Long enough for a lack of descriptors to pass, short enough that a waiting client hardly notices.
constexpr std::chrono::milliseconds kPauseAfterFailedAccept{100};

/// Makes a socket and binds or connects it.
Result<File> socket_at(const fs::path& path, int (*attach)(int, const sockaddr*, socklen_t)) {
  // The rest of the structure starts out as zeros, which terminates the path copied in below.
  sockaddr_un address{.sun_family = AF_UNIX};
  path.native().copy(address.sun_path, kMaxPathBytes);
  auto socket = File::adopt(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket &&
      attach(socket->descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return tl::unexpected(error_text(errno));
  }
  return socket;
}

// A hang-up or an error on the socket also counts as ready, so the caller's next call on the
// socket finds out which it is. An interrupted wait goes round again with the time that is left.
bool becomes_ready(const File& socket, short event, Deadline deadline) {
  while (true) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd watched{.fd = socket.descriptor(), .events = event};
    if (::poll(&watched, 1, static_cast<int>(left.count())) > 0) return true;
  }
}

// The kernel supplies the peer's user id, so the client sends nothing for this. If the query
// fails, the client counts as a stranger.
bool is_same_user(const File& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(socket.descriptor(), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         peer.uid == ::geteuid();
}

}  // namespace

Result<LocalConnection> LocalConnection::connect(const fs::path& path) {
  return socket_at(path, ::connect).map([](File socket) { return LocalConnection(std::move(socket)); });
}

tl::expected<std::string, LocalConnection::ReadError> LocalConnection::read(std::size_t most,
                                                                            Deadline deadline) const {
  if (!becomes_ready(socket_, POLLIN, deadline)) return tl::unexpected(ReadError::timed_out);
  // Sized for the largest answer and cut to what one receive delivered, which may be less than
  // `most`. `most` must be above zero, or the result would look like the end of the input.
  std::string bytes(most, '\0');
  const auto count = TEMP_FAILURE_RETRY(::recv(socket_.descriptor(), bytes.data(), most, 0));
  if (count < 0) return tl::unexpected(ReadError::failed);
  bytes.resize(static_cast<std::size_t>(count));
  return bytes;
}

bool LocalConnection::write(std::string_view bytes, Deadline deadline) const {
  while (!bytes.empty() && becomes_ready(socket_, POLLOUT, deadline)) {
    // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that could end this
    // process. MSG_DONTWAIT keeps a large message from blocking beyond the deadline: the socket
    // takes what fits, and the loop waits for room for the rest.
    const auto count = ::send(socket_.descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (count >= 0)
      bytes.remove_prefix(static_cast<std::size_t>(count));
    else if (errno != EAGAIN && errno != EINTR)
      break;
  }
  return bytes.empty();
}

void LocalConnection::finish_writing() const {
  ::shutdown(socket_.descriptor(), SHUT_WR);
}

Result<std::shared_ptr<LocalListener>> LocalListener::listen(const std::string& name) {
  std::string directory = environment_variable("XDG_RUNTIME_DIR").value_or("");
  // `/run/user/1000` with the name `a.sock` makes 14 + 1 + 6 = 21 bytes and fits.
  const bool needs_own =
      !directory.starts_with('/') || (fs::path(directory) / name).native().size() > kMaxPathBytes;
  if (needs_own) {
    // Not the process's temporary directory, whose path is far too long for a socket.
    directory = "/tmp/lq-XXXXXX";
    // Replaces the six X in place and creates the directory with access for this user only.
    if (!::mkdtemp(directory.data())) return tl::unexpected(error_text(errno));
  }

  const auto path = fs::path(directory) / name;
  auto socket = socket_at(path, ::bind);
  RETURN_IF_FAILED(socket);
  // Noted before the socket is moved into the listener; moving hands on the same number, so it
  // stays valid.
  const int descriptor = socket->descriptor();
  // Made before the two calls below, so that if either fails, the listener's destructor removes
  // the socket's name and any directory of its own.
  auto listener = std::make_shared<LocalListener>(std::move(*socket), path, needs_own);
  // The mode is narrowed first, because nobody can connect before `listen`.
  if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(descriptor, SOMAXCONN) != 0) {
    return tl::unexpected(error_text(errno));
  }
  return listener;
}

Result<LocalConnection> LocalListener::accept() const {
  while (true) {
    const int descriptor =
        TEMP_FAILURE_RETRY(::accept4(socket_.descriptor(), nullptr, nullptr, SOCK_CLOEXEC));
    // The client gave up while it was queued, so the next one is taken without a pause.
    if (descriptor < 0 && errno == ECONNABORTED) continue;
    auto client = File::adopt(descriptor);
    // A client of another user is closed at the end of this round, and the loop goes on.
    if (client && is_same_user(*client)) return LocalConnection(std::move(*client));
    if (!client && stopped_) return tl::unexpected(client.error());
    // The client stays in the queue, and is taken once the process has a descriptor to spare.
    if (!client) std::this_thread::sleep_for(kPauseAfterFailedAccept);
  }
}

void LocalListener::stop() const {
  // Set before the shutdown, so that an `accept` woken by it finds the flag and returns instead of
  // pausing to retry. The descriptor itself stays open until the object goes, so its number cannot
  // be reused under a waiting thread.
  stopped_ = true;
  ::shutdown(socket_.descriptor(), SHUT_RDWR);
  ::unlink(path_.c_str());
  // Comes after the unlink, since only an empty directory can be removed.
  if (owns_directory_) ::rmdir(path_.parent_path().c_str());
}

}  // namespace lumaquill::platform
