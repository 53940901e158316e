/*
 * Stands between the program and a few file system calls, so that a test can fail a chosen one or
 * invent the free space. A FaultyDisk registers itself for the thread that builds it, and each
 * wrapper asks fails() before it goes on to the real function. A failed call returns -1 without
 * reaching the disk, and other threads, such as a test server's, are unaffected.
 */
#include "search_pack/support/faulty_disk.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdarg>

namespace lumaquill::testing {
namespace {

thread_local FaultyDisk* disk = nullptr;

// Counts calls only while a disk is registered. With failing_call at 3, call 3 alone fails with
// EIO, or every call from 3 on if stays_failing is set.
bool fails() {
  if (!disk) return false;
  const int call = ++disk->calls;
  const auto first = disk->failing_call;
  const bool is_failing = first && (disk->stays_failing ? call >= *first : call == *first);
  if (is_failing) errno = EIO;
  return is_failing;
}

}  // namespace

FaultyDisk::FaultyDisk() {
  disk = this;
}

FaultyDisk::~FaultyDisk() {
  disk = nullptr;
}

// The linker sends the program's calls of `name` to `__wrap_name`; see tests/CMakeLists.txt.
extern "C" {

#define FAIL_ON_DEMAND(type, name, parameters, arguments) \
  type __real_##name parameters;                          \
  type __wrap_##name parameters {                         \
    return fails() ? -1 : __real_##name arguments;        \
  }

FAIL_ON_DEMAND(ssize_t, read, (int file, void* bytes, size_t count), (file, bytes, count))
FAIL_ON_DEMAND(ssize_t, write, (int file, const void* bytes, size_t count), (file, bytes, count))
FAIL_ON_DEMAND(int, fsync, (int file), (file))
FAIL_ON_DEMAND(int, lstat, (const char* path, struct stat* status), (path, status))
FAIL_ON_DEMAND(int, rename, (const char* from, const char* to), (from, to))
FAIL_ON_DEMAND(int, unlink, (const char* path), (path))

int __real_open(const char* path, int flags, ...);
int __wrap_open(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  // Callers pass a mode only with O_CREAT; reading an argument that was not passed is undefined.
  const mode_t mode = (flags & O_CREAT) ? va_arg(rest, mode_t) : 0;
  va_end(rest);
  return fails() ? -1 : __real_open(path, flags, mode);
}

int __real_statvfs(const char* path, struct statvfs* volume);
int __wrap_statvfs(const char* path, struct statvfs* volume) {
  if (fails()) return -1;
  // Without a chosen figure the real volume answers. Otherwise a fragment size of 1 makes the
  // block count equal free_bytes.
  if (!disk || !disk->free_bytes) return __real_statvfs(path, volume);
  *volume = {.f_frsize = 1, .f_bavail = *disk->free_bytes};
  return 0;
}
}

}  // namespace lumaquill::testing
