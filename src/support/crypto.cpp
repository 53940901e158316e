/*
 * Wraps libsodium's hashing, random data and encodings for callers that keep bytes in strings.
 * Result strings get their size before the library writes into them.
 */
#include "support/crypto.hpp"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>

namespace lumaquill {
namespace {

// libsodium must be initialised before any thread uses it.
[[maybe_unused]] const int sodium_ready = sodium_init();

}  // namespace

Sha256::Sha256() {
  crypto_hash_sha256_init(&state_);
}

void Sha256::update(std::string_view bytes) {
  crypto_hash_sha256_update(&state_, byte_data(bytes), bytes.size());
}

// Finishing uses up the state, so it comes once and after the last update. The 32 bytes give 64
// digits.
std::string Sha256::finish_hex() {
  std::string digest(crypto_hash_sha256_BYTES, '\0');
  crypto_hash_sha256_final(&state_, writable_byte_data(digest));
  return to_hex(digest);
}

std::string sha256_hex(std::string_view bytes) {
  Sha256 digest;
  digest.update(bytes);
  return digest.finish_hex();
}

// The code is returned as 32 raw bytes, not as hex, and the key may have any length.
std::string hmac_sha256(std::string_view key, std::string_view message) {
  crypto_auth_hmacsha256_state state;
  std::string code(crypto_auth_hmacsha256_BYTES, '\0');
  crypto_auth_hmacsha256_init(&state, byte_data(key), key.size());
  crypto_auth_hmacsha256_update(&state, byte_data(message), message.size());
  crypto_auth_hmacsha256_final(&state, writable_byte_data(code));
  return code;
}

bool secrets_equal(std::string_view left, std::string_view right) {
  // Only the contents are compared in constant time; a difference in length shows at once.
  if (left.size() != right.size()) return false;
  return left.empty() || sodium_memcmp(left.data(), right.data(), left.size()) == 0;
}

std::string random_bytes(std::size_t count) {
  std::string bytes(count, '\0');
  randombytes_buf(bytes.data(), count);
  return bytes;
}

std::string random_uuid() {
  auto bytes = random_bytes(16);
  // The masks keep the random low bits: 0xff becomes 0x4f here and 0xbf in the next step.
  bytes[6] = static_cast<char>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<char>((bytes[8] & 0x3f) | 0x80);  // the standard variant
  const auto hex = to_hex(bytes);
  return fmt::format("{}-{}-{}-{}-{}", hex.substr(0, 8), hex.substr(8, 4), hex.substr(12, 4),
                     hex.substr(16, 4), hex.substr(20));
}

bool is_uuid(std::string_view text) {
  constexpr std::string_view kShape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
  // A text of another length fails as well. Taking the character as unsigned keeps std::isxdigit
  // defined for bytes above 0x7f.
  return std::ranges::equal(text, kShape, [](unsigned char character, char expected) {
    return expected == '-' ? character == '-' : std::isxdigit(character) != 0;
  });
}

std::string to_hex(std::string_view bytes) {
  std::string hex(bytes.size() * 2, '\0');
  // The library also writes a closing zero, which lands on the string's own terminator; hence the
  // extra 1.
  sodium_bin2hex(hex.data(), hex.size() + 1, byte_data(bytes), bytes.size());
  return hex;
}

std::string to_base64(std::string_view bytes, Base64 form) {
  const int variant = static_cast<int>(form);
  // The library's length includes the closing zero, which the string does not count.
  std::string text(sodium_base64_encoded_len(bytes.size(), variant) - 1, '\0');
  sodium_bin2base64(text.data(), text.size() + 1, byte_data(bytes), bytes.size(), variant);
  return text;
}

std::optional<std::string> from_base64(std::string_view text, Base64 form) {
  std::string bytes(text.size(), '\0');
  std::size_t size = 0;
  // The decoded bytes are never more than the characters, so the buffer suffices. Without an
  // ignore list or end pointer, a stray character, even a space, fails the whole text.
  if (sodium_base642bin(writable_byte_data(bytes), bytes.size(), text.data(), text.size(), nullptr, &size,
                        nullptr, static_cast<int>(form)) != 0) {
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace lumaquill
