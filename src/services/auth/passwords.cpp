/*
 * Hashes new passwords and checks given ones with libsodium's Argon2id. Both paths take a
 * HashingTurn first, which bounds the memory in use across all request threads.
 */
#include "services/auth/passwords.hpp"

#include <condition_variable>
#include <mutex>

#include "services/core/refusal.hpp"
#include "support/crypto.hpp"
#include "support/text.hpp"

namespace lumaquill::services {
namespace {

constexpr std::size_t kMinPasswordCharacters = 6;
// Four at 64 MiB each keep hashing within 256 MiB.
constexpr int kMaxHashesAtOnce = 4;

/// A hash takes 64 MiB while it runs, so a crowd of sign-ins has to take turns.
class HashingTurn {
 public:
  HashingTurn() {
    std::unique_lock lock(mutex_);
    // The mutex is held only to change the count, not during the hash; otherwise hashes would run
    // one by one.
    ended_.wait(lock, [] { return running_ < kMaxHashesAtOnce; });
    ++running_;
  }
  HashingTurn(const HashingTurn&) = delete;
  HashingTurn& operator=(const HashingTurn&) = delete;

  ~HashingTurn() {
    const std::lock_guard lock(mutex_);
    --running_;
    // One ended turn frees one place, so waking one waiter is enough.
    ended_.notify_one();
  }

 private:
  static inline std::mutex mutex_;
  static inline std::condition_variable ended_;
  static inline int running_ = 0;
};

std::string hash_password(const std::string& password) {
  const HashingTurn turn;
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("there is not enough memory to hash a password");
  }
  // The text is zero-terminated and carries its own salt and limits, so checking needs nothing
  // else stored.
  return hash;
}

}  // namespace

std::string hash_new_password(const std::string& password) {
  if (count_characters(password) < kMinPasswordCharacters) {
    throw Refusal(422, "weak_password",
                  fmt::format("Password should be at least {} characters.", kMinPasswordCharacters));
  }
  return hash_password(password);
}

bool password_matches(const Json& hash, const std::string& password) {
  if (hash.is_null()) {
    // Takes a turn itself, so it must stay above the one below: callers holding turns while
    // waiting for a second could block each other for good.
    hash_password(password);
    return false;
  }
  const HashingTurn turn;
  return crypto_pwhash_str_verify(hash.get_ref<const std::string&>().c_str(), password.data(),
                                  password.size()) == 0;
}

}  // namespace lumaquill::services
