/*
 * Encrypts and authenticates texts with libsodium's secretbox, under a key that HMAC-SHA256
 * derives from the secret and the purpose. The sealed form is the base64 of the nonce followed by
 * the box, and unsealing takes it apart in that order.
 */
#include "services/core/sealed.hpp"

#include "support/crypto.hpp"

namespace lumaquill::services {
namespace {

constexpr std::size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr std::size_t kTagBytes = crypto_secretbox_MACBYTES;

}  // namespace

std::string seal(const Environment& environment, std::string_view purpose, std::string_view text) {
  // A nonce must not repeat under one key, so each call draws its own.
  const auto nonce = random_bytes(kNonceBytes);
  std::string box(text.size() + kTagBytes, '\0');
  crypto_secretbox_easy(writable_byte_data(box), byte_data(text), text.size(), byte_data(nonce),
                        byte_data(hmac_sha256(environment.secret, purpose)));
  return to_base64(nonce + box, Base64::standard);
}

std::string unseal(const Environment& environment, std::string_view purpose, const Json& sealed) {
  if (!sealed.is_string()) return {};
  const auto bytes = from_base64(sealed.get<std::string>(), Base64::standard).value_or("");
  // Without this check the subtraction that sizes `text` could wrap around.
  if (bytes.size() < kNonceBytes + kTagBytes) return {};
  const auto box = bytes.substr(kNonceBytes);
  std::string text(box.size() - kTagBytes, '\0');
  const int failed =
      crypto_secretbox_open_easy(writable_byte_data(text), byte_data(box), box.size(), byte_data(bytes),
                                 byte_data(hmac_sha256(environment.secret, purpose)));
  return failed ? std::string() : text;
}

}  // namespace lumaquill::services
