/*
 * Verifies an update package with Ed25519 and BLAKE2b from libsodium. verify_minisign decodes the
 * key and signature files, checks their layout and key ids, then verifies two signatures: one for
 * the package and one for the trusted comment.
 */
#include "shell/plugins/minisign.hpp"

#include "support/crypto.hpp"
#include "support/text.hpp"

namespace lumaquill::shell {
namespace {

// The second line of either file is the Base64 of: algorithm, key id, then the key or the signature.
constexpr std::size_t kAlgorithmBytes = 2;
constexpr std::size_t kKeyIdBytes = 8;
constexpr std::size_t kHeadBytes = kAlgorithmBytes + kKeyIdBytes;
constexpr std::string_view kSignsPackage = "Ed";
constexpr std::string_view kSignsDigest = "ED";
constexpr std::string_view kTrustedComment = "trusted comment: ";

std::vector<std::string> lines_of(std::string_view encoded_file) {
  auto lines =
      split(replace_all(from_base64(trim(encoded_file), Base64::standard).value_or(""), "\r", ""), '\n');
  lines.resize(4);
  return lines;
}

std::string bytes_of(const std::string& line) {
  return from_base64(line, Base64::standard).value_or("");
}

std::string blake2b(std::string_view bytes) {
  std::string digest(crypto_generichash_BYTES_MAX, '\0');
  crypto_generichash(writable_byte_data(digest), digest.size(), byte_data(bytes), bytes.size(), nullptr, 0);
  return digest;
}

bool is_signed(std::string_view message, std::string_view signature, std::string_view key) {
  // libsodium takes no length for the signature, so a short one would be read past its end.
  return signature.size() == crypto_sign_BYTES &&
         crypto_sign_verify_detached(byte_data(signature), byte_data(message), message.size(),
                                     byte_data(key)) == 0;
}

}  // namespace

Result<void> verify_minisign(std::string_view package, std::string_view signature,
                             std::string_view public_key) {
  const auto key_record = bytes_of(lines_of(public_key)[1]);
  // A key record has 2 + 8 + 32 = 42 bytes, and a signature record 2 + 8 + 64 = 74. The key is
  // marked "Ed" even when the signature is marked "ED".
  if (key_record.size() != kHeadBytes + crypto_sign_PUBLICKEYBYTES ||
      !key_record.starts_with(kSignsPackage)) {
    return failure("更新签名公钥无效");
  }
  const auto lines = lines_of(signature);
  const auto record = bytes_of(lines[1]);
  const bool of_digest = record.starts_with(kSignsDigest);
  if (record.size() != kHeadBytes + crypto_sign_BYTES || !(of_digest || record.starts_with(kSignsPackage)) ||
      !lines[2].starts_with(kTrustedComment)) {
    return failure("更新包签名格式无效");
  }
  if (record.substr(kAlgorithmBytes, kKeyIdBytes) != key_record.substr(kAlgorithmBytes, kKeyIdBytes)) {
    return failure("更新包不是由本程序信任的密钥签名的");
  }

  const auto key = key_record.substr(kHeadBytes);
  const auto package_signature = record.substr(kHeadBytes);
  const bool package_holds = of_digest ? is_signed(blake2b(package), package_signature, key)
                                       : is_signed(package, package_signature, key);
  // The second signature covers the first one followed by the comment without its prefix, so a
  // comment taken from another package's signature does not verify.
  const bool comment_holds =
      is_signed(package_signature + lines[2].substr(kTrustedComment.size()), bytes_of(lines[3]), key);
  if (!package_holds || !comment_holds) return failure("更新包签名校验失败");
  return {};
}

}  // namespace lumaquill::shell
