/*
 * Starts other programs with `posix_spawnp` and waits for them in one of three ways: to their end
 * with the output collected, up to a time limit, or just long enough to notice an early failure.
 * Each way first opens the files that become the child's standard input and output, passes them to
 * `start`, and then owes the child one call of `wait_for_success`, which reaps it.
 * `become_program` stands apart, since it replaces this process and starts no child.
 */
#include "platform/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <thread>

#include "platform/file.hpp"

namespace lumaquill::platform {
namespace {

// With `own` the child leads a new session and process group, and the group's id equals the
// child's id.
enum class Session { ours, own };

// Returns as soon as the child runs; the caller has to reap it. `command` must not be empty, as
// its first element names the program. Standard error is not redirected, so the child shares this
// process's own.
Result<pid_t> start(const std::vector<std::string>& command, const File& input, const File& output,
                    Session session) {
  std::vector<char*> arguments;
  for (const std::string& argument : command) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 lose the close-on-exec flag that the originals carry, so they survive
  // into the new program. File actions run in the order they are added, so the originals are
  // copied before the last action closes them.
  posix_spawn_file_actions_adddup2(&actions, input.descriptor(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.descriptor(), STDOUT_FILENO);
  // The web engine opens descriptors that a child would otherwise inherit, and keep open.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (session == Session::own) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  pid_t child = 0;
  // The error number is the return value here, not `errno`, so the two clean-up calls below cannot
  // disturb it.
  const int error = posix_spawnp(&child, arguments[0], &actions, &attributes, arguments.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return failure("cannot start {}: {}", command[0], error_text(error));
  return child;
}

// Blocks until the child has ended and releases its id, so it may run only once for a child, and
// the id must not be signalled afterwards.
Result<void> wait_for_success(pid_t child, const std::string& program) {
  int status = 0;
  if (TEMP_FAILURE_RETRY(::waitpid(child, &status, 0)) < 0) return tl::unexpected(error_text(errno));
  if (WIFSIGNALED(status)) return failure("{} was ended by signal {}", program, WTERMSIG(status));
  if (WEXITSTATUS(status) != 0) return failure("{} ended with status {}", program, WEXITSTATUS(status));
  return {};
}

/// Unlike a pipe, a file in memory takes any amount without the other side having to keep up.
Result<File> memory_file() {
  // The name is a mere label, so the input and output files of one run can both bear it.
  return File::adopt(::memfd_create("lumaquill", MFD_CLOEXEC));
}

// The child shares the file position with the descriptor it was copied from. Without this, a
// reader would start behind the last written byte and find nothing.
void rewind(const File& file) {
  ::lseek(file.descriptor(), 0, SEEK_SET);
}

// Opened for both directions, so one descriptor can serve as an input that ends at once and as an
// output that discards everything.
Result<File> null_device() {
  return File::adopt(::open("/dev/null", O_RDWR | O_CLOEXEC));
}

/// False when `limit` passed first.
Result<bool> ends_within(pid_t child, std::chrono::milliseconds limit) {
  // A process descriptor becomes readable when the process ends, which gives `poll` something to
  // wait for with a time limit. It does not reap the child, whose status stays available to
  // `wait_for_success`.
  const auto process = File::adopt(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
  RETURN_IF_FAILED(process);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    // Worked out anew on each round, so a signal that interrupts `poll` does not extend the limit.
    // Rounding up turns the last 0.3 ms into 1 ms; rounding down would give 0 and end the wait
    // early.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd watched{.fd = process->descriptor(), .events = POLLIN};
    const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return tl::unexpected(error_text(errno));
  }
}

}  // namespace

Result<std::string> run_program(const std::vector<std::string>& command, std::string_view input) {
  const auto input_file = memory_file();
  RETURN_IF_FAILED(input_file);
  RETURN_IF_FAILED(input_file->write_all(input));
  rewind(*input_file);
  const auto output_file = memory_file();
  RETURN_IF_FAILED(output_file);

  // The input is complete before the child starts and the output is read only after it has ended,
  // so neither side can block the other.
  const auto child = start(command, *input_file, *output_file, Session::ours);
  RETURN_IF_FAILED(child);
  RETURN_IF_FAILED(wait_for_success(*child, command[0]));
  rewind(*output_file);
  return output_file->read_to_end();
}

Result<bool> run_program_within(const std::vector<std::string>& command, std::chrono::milliseconds limit) {
  const auto nowhere = null_device();
  RETURN_IF_FAILED(nowhere);
  // In a session of its own, so that whatever it started can be stopped with it.
  const auto child = start(command, *nowhere, *nowhere, Session::own);
  RETURN_IF_FAILED(child);
  const auto ended = ends_within(*child, limit);
  // The negative id addresses the child's whole process group. This has to precede the reaping,
  // because until then the id cannot pass to an unrelated process.
  if (!ended || !*ended) ::kill(-*child, SIGKILL);
  // Reaped in every case, so that no stopped program is left behind as a zombie.
  const auto outcome = wait_for_success(*child, command[0]);
  // Checked before `outcome`, which after the kill would report a death by signal 9 instead of a
  // plain false.
  if (!ended || !*ended) return ended;
  RETURN_IF_FAILED(outcome);
  return true;
}

Result<void> launch_program(const std::vector<std::string>& command, std::chrono::milliseconds grace) {
  const auto nowhere = null_device();
  RETURN_IF_FAILED(nowhere);
  const auto child = start(command, *nowhere, *nowhere, Session::own);
  RETURN_IF_FAILED(child);

  // The future of a packaged task does not block when it is destroyed, unlike one from
  // `std::async`, so this function can return while the thread still waits to reap the child. With
  // a grace of 400 ms, a child that exits with status 3 after 50 ms is reported; one that does so
  // after 2 s is not.
  std::packaged_task<Result<void>(pid_t, const std::string&)> reap(wait_for_success);
  auto outcome = reap.get_future();
  std::thread(std::move(reap), *child, command[0]).detach();
  return outcome.wait_for(grace) == std::future_status::ready ? outcome.get() : Result<void>();
}

std::string become_program(const std::string& program) {
  ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execl(program.c_str(), program.c_str(), nullptr);
  // Reached only when `execl` failed. The descriptors were merely marked to close on a successful
  // exec, so they are still open here.
  return error_text(errno);
}

}  // namespace lumaquill::platform
