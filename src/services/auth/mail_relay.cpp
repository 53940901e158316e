/*
 * Keeps the relay's settings in the database, with the password sealed, and delivers letters
 * through it with libcurl. Posting a letter only queues it and wakes the worker thread, which
 * picks the letter due first, compares it with its outbox file, loads the relay and sends. A
 * failed letter returns to the queue with a later due time until its retries run out. The mutex
 * guards the queue and is released while a letter is being sent, so posting never waits for the
 * network.
 */
#include "services/auth/mail_relay.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "services/auth/users.hpp"
#include "services/core/failures.hpp"
#include "services/core/files.hpp"
#include "services/core/sealed.hpp"
#include "support/crypto.hpp"
#include "support/http_client.hpp"
#include "support/text.hpp"
#include "support/url.hpp"

namespace lumaquill::services {
namespace {

using namespace std::chrono_literals;

// Sealing and unsealing must name the same purpose; changing this text would cut off passwords
// already stored.
constexpr auto kPasswordPurpose = "mail relay password";
constexpr auto kConnectTimeout = 10s;
constexpr auto kSendTimeout = 30s;
/// After a failure: a relay that is down for a restart is back within minutes, or it needs its operator.
constexpr std::array<std::chrono::minutes, 3> kRetryDelays = {1min, 5min, 30min};

Result<void> check_relay(const MailRelay& relay) {
  const auto url = parse_url(relay.url);
  if (!url || (url->scheme != "smtp" && url->scheme != "smtps") || url->host.empty() || !url->user.empty() ||
      url->password || url->query || (url->path != "/" && !url->path.empty())) {
    return failure("the relay's address must be smtps://HOST[:PORT] or smtp://HOST[:PORT]");
  }
  if (relay.user.empty() || relay.password.empty()) return failure("the user name or the password is empty");
  try {
    // Called only for its verdict: it throws on a bad address, which becomes a failure here.
    std::ignore = checked_email(relay.sender);
  } catch (const std::exception&) {
    return failure("the sender must be an e-mail address");
  }
  return {};
}

/// What a relay expects to find in the head besides what the outbox holds.
std::string with_envelope_head(const MailRelay& relay, const std::string& message) {
  const auto now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  std::array<char, 64> date{};
  std::strftime(date.data(), date.size(), "%a, %d %b %Y %H:%M:%S +0000", &utc);
  const auto domain = relay.sender.substr(relay.sender.find('@') + 1);
  // The stored message begins with its own header lines, so these end in a single line break; a
  // blank line here would end the head too early.
  return fmt::format("From: {}\r\nDate: {}\r\nMessage-ID: <{}@{}>\r\n{}", relay.sender, date.data(),
                     random_uuid(), domain, message);
}

// libcurl calls this until it returns 0. With room for 16384 bytes, a message of 40000 goes out as
// 16384, 16384 and 7232, and then 0 ends it.
size_t read_message(char* buffer, size_t size, size_t count, void* data) {
  auto& rest = *static_cast<std::string_view*>(data);
  const auto taken = std::min(size * count, rest.size());
  std::memcpy(buffer, rest.data(), taken);
  rest.remove_prefix(taken);
  return taken;
}

// A non-zero answer makes libcurl abort the transfer.
int is_cancelled(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

}  // namespace

Result<void> save_mail_relay(const Environment& environment, const std::optional<MailRelay>& relay) {
  const auto db = environment.databases.lease();
  if (!relay) {
    db->execute("DELETE FROM mail_relay");
    return {};
  }
  // Checked before anything is written, so a bad setting leaves the earlier one in place.
  RETURN_IF_FAILED(check_relay(*relay));
  // The fixed id keeps the table to one row, which is why loading needs no condition.
  db->execute(
      "INSERT OR REPLACE INTO mail_relay (id, url, user_name, sender, sealed_password) VALUES (1, ?1, ?2, "
      "?3, ?4)",
      {relay->url, relay->user, checked_email(relay->sender),
       seal(environment, kPasswordPurpose, relay->password)});
  return {};
}

std::optional<MailRelay> load_mail_relay(const Environment& environment, Database& db) {
  const auto row = db.row("SELECT url, user_name, sender, sealed_password FROM mail_relay");
  if (row.is_null()) return std::nullopt;
  return MailRelay{row["url"], row["user_name"], row["sender"],
                   unseal(environment, kPasswordPurpose, row["sealed_password"])};
}

Result<void> send_through_relay(const MailRelay& relay, const std::string& recipient,
                                const std::string& message, const std::atomic<bool>& cancelled) {
  RETURN_IF_FAILED(prepare_tls());
  const auto url = parse_url(relay.url);
  RETURN_IF_FAILED(url);
  // Saving refuses an empty password, so an empty one from the database means that unsealing
  // yielded none.
  if (relay.password.empty()) return failure("the relay's password cannot be read: set the relay again");
  const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return failure("the mail library could not be initialised");
  // libcurl does not copy this list, nor the read position and error buffer below; all must
  // outlive the transfer.
  const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(
      curl_slist_append(nullptr, fmt::format("<{}>", recipient).c_str()), curl_slist_free_all);
  const auto sender = fmt::format("<{}>", relay.sender);
  std::string_view rest = message;
  std::array<char, CURL_ERROR_SIZE> detail{};

  auto* handle = curl.get();
  curl_easy_setopt(handle, CURLOPT_URL, relay.url.c_str());
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(handle, CURLOPT_USE_SSL, is_loopback(*url) ? CURLUSESSL_TRY : CURLUSESSL_ALL);
  // A proxy named in the environment could not reach this machine's own loopback address.
  if (is_loopback(*url)) curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
  if (const char* file = std::getenv("SSL_CERT_FILE"); file && *file)
    curl_easy_setopt(handle, CURLOPT_CAINFO, file);
  curl_easy_setopt(handle, CURLOPT_USERNAME, relay.user.c_str());
  curl_easy_setopt(handle, CURLOPT_PASSWORD, relay.password.c_str());
  curl_easy_setopt(handle, CURLOPT_MAIL_FROM, sender.c_str());
  curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
  curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
  // Without this callback libcurl would treat the data pointer as a FILE*.
  curl_easy_setopt(handle, CURLOPT_READFUNCTION, read_message);
  curl_easy_setopt(handle, CURLOPT_READDATA, &rest);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(kConnectTimeout / 1ms));
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(kSendTimeout / 1ms));
  // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with several
  // threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // Progress reports are off by default, and without them is_cancelled would never be called.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, is_cancelled);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &cancelled);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail.data());
  const auto code = curl_easy_perform(handle);
  if (code == CURLE_OK) return {};
  // The buffer stays empty when libcurl has no detail to add; the general text for the code then
  // stands in.
  return failure("{}", detail[0] ? detail.data() : curl_easy_strerror(code));
}

// The thread starts at once and uses the other members, so worker_ has to stay the last one
// declared.
MailCarrier::MailCarrier() : worker_([this] { deliver(); }) {}

MailCarrier::~MailCarrier() {
  {
    // Setting the flag under the mutex keeps the worker from missing it between its test and its
    // wait. A transfer under way sees the flag through is_cancelled, so the join does not last
    // until the send timeout.
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  worker_.join();
}

void MailCarrier::post(const Environment& environment, std::string name, std::string recipient,
                       std::string message) {
  {
    const std::lock_guard lock(mutex_);
    // Only the pointer is kept, so the environment must outlive the worker's use of it.
    environment_ = &environment;
    // A message that waits to be tried again has been replaced in the outbox, and its link no longer works.
    std::erase_if(letters_, [&](const Letter& waiting) { return waiting.name == name; });
    letters_.push_back(
        {std::move(name), std::move(recipient), std::move(message), 0, std::chrono::steady_clock::now()});
  }
  changed_.notify_all();
}

void MailCarrier::deliver() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (letters_.empty()) {
      changed_.wait(lock);
      continue;
    }
    // The earliest due time wins, not the order of arrival, so a letter waiting 30 minutes does
    // not hold up a new one.
    const auto next = std::ranges::min_element(letters_, {}, &Letter::due);
    if (next->due > std::chrono::steady_clock::now()) {
      // A wake-up may mean a new letter or a stop, so the loop looks at everything afresh.
      changed_.wait_until(lock, next->due);
      continue;
    }
    // Taken out before unlocking, because a post in the meantime may change the queue and
    // invalidate the iterator.
    auto letter = std::move(*next);
    letters_.erase(next);
    lock.unlock();
    try_to_send(std::move(letter));
    lock.lock();
  }
}

// Exceptions end here, since one that left the thread would terminate the program; the letter
// concerned is not queued again.
void MailCarrier::try_to_send(Letter letter) try {
  // A confirmed change has taken its message out of the outbox, and a newer one has replaced it.
  if (read_whole_file(environment_->data_directory / letter.name) != letter.message) return;
  // Loaded for each attempt, so a retry uses the current setting. With no relay set the letter
  // leaves the queue.
  const auto relay = load_mail_relay(*environment_, *environment_->databases.lease());
  if (!relay) return;
  const auto sent =
      send_through_relay(*relay, letter.recipient, with_envelope_head(*relay, letter.message), stopping_);
  // A transfer cut short by shutdown is not logged as a failure.
  if (sent || stopping_) return;
  ++letter.attempts;
  // Failures 1, 2 and 3 wait 1, 5 and 30 minutes; the fourth gives up, as 4 exceeds the three
  // delays.
  const bool again = letter.attempts <= static_cast<int>(kRetryDelays.size());
  log_failure(
      "mail",
      fmt::format("{} could not be sent through {}: {}. {}", letter.name, relay->url, sent.error(),
                  again ? fmt::format("Trying again in {} min", kRetryDelays.at(letter.attempts - 1).count())
                        : "Given up; it waits in the outbox"));
  if (!again) return;
  letter.due = std::chrono::steady_clock::now() + kRetryDelays.at(letter.attempts - 1);
  const std::lock_guard lock(mutex_);
  // Needs no notification: this is the worker's own thread, which looks at the queue again on
  // return.
  letters_.push_back(std::move(letter));
} catch (const std::exception& error) {
  log_failure("mail", error.what());
}

}  // namespace lumaquill::services
