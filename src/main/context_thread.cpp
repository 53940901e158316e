/*
 * Runs a builder on a POSIX thread of its own, because std::thread has no setting for the stack
 * size, and hands back its result or its failure. The job lives in the caller's frame and the
 * thread works on it through a pointer, which holds only because the caller joins before it reads
 * the outcome or returns.
 */
#include "main/context_thread.hpp"

#include <pthread.h>

#include <exception>

namespace lumaquill {
namespace {

constexpr std::size_t kStackBytes = 8 * 1024 * 1024;
/// The system keeps 15 bytes of a name.
constexpr char kThreadName[] = "create-context";

struct Job {
  const std::function<shell::Context()>& build;
  Result<shell::Context> outcome;
};

void* run_job(void* argument) {
  Job& job = *static_cast<Job*>(argument);
  pthread_setname_np(pthread_self(), kThreadName);
  // An exception that left the thread function would end the process, so it becomes a failure with
  // the exception's text.
  try {
    job.outcome = job.build();
  } catch (const std::exception& error) {
    job.outcome = failure("the generated context panicked during creation: {}", error.what());
  }
  return nullptr;
}

}  // namespace

Result<shell::Context> build_context_on_thread(const std::function<shell::Context()>& build) {
  Job job{build};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kStackBytes);
  pthread_t thread;
  const int error = pthread_create(&thread, &attributes, run_job, &job);
  pthread_attr_destroy(&attributes);
  // Without a thread there is nothing to join, and the outcome was never filled.
  if (error != 0) return failure("unable to create thread with 8MiB stack");
  pthread_join(thread, nullptr);
  return std::move(job.outcome);
}

}  // namespace lumaquill
