#pragma once

#include <sodium.h>

#include <optional>
#include <string>
#include <string_view>

/// Digests, random values and their text forms. Bytes travel in `std::string`.
namespace lumaquill {

/// A SHA-256 digest of data that arrives in pieces.
class Sha256 {
 public:
  Sha256();
  void update(std::string_view bytes);
  [[nodiscard]] std::string finish_hex();

 private:
  crypto_hash_sha256_state state_;
};

[[nodiscard]] std::string sha256_hex(std::string_view bytes);
[[nodiscard]] std::string hmac_sha256(std::string_view key, std::string_view message);

/// Compares in a time that does not tell where two secrets differ.
[[nodiscard]] bool secrets_equal(std::string_view left, std::string_view right);

[[nodiscard]] std::string random_bytes(std::size_t count);
[[nodiscard]] std::string random_uuid();

/// True for the 8-4-4-4-12 form in either case, of any version.
[[nodiscard]] bool is_uuid(std::string_view text);

enum class Base64 {
  standard = sodium_base64_VARIANT_ORIGINAL,
  url = sodium_base64_VARIANT_URLSAFE_NO_PADDING
};

[[nodiscard]] std::string to_hex(std::string_view bytes);
[[nodiscard]] std::string to_base64(std::string_view bytes, Base64 form);
[[nodiscard]] std::optional<std::string> from_base64(std::string_view text, Base64 form);

/// The same bytes as the C libraries want them.
[[nodiscard]] inline const unsigned char* byte_data(std::string_view bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}
[[nodiscard]] inline unsigned char* writable_byte_data(std::string& bytes) {
  return reinterpret_cast<unsigned char*>(bytes.data());
}

}  // namespace lumaquill
