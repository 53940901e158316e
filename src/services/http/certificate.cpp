/*
 * Keeps a P-256 key and a self-signed certificate for loopback names in one PEM file.
 * `ensure_loopback_identity` reads the certificate, and when it is absent or near its end
 * generates a new key, signs with it and writes both at once. `certificate_pem` reads such a file
 * and returns the certificate alone. OpenSSL failures while making them go through `require` and
 * throw.
 */
#include "services/http/certificate.hpp"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <ctime>
#include <memory>
#include <stdexcept>

#include "services/core/files.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services {
namespace {

constexpr long kDaySeconds = 24 * 60 * 60;
constexpr long kLifetimeDays = 3650;
constexpr long kRenewalDays = 30;

template <typename T, auto release>
using Owned = std::unique_ptr<T, std::integral_constant<decltype(release), release>>;
using Bio = Owned<BIO, BIO_free>;
using Certificate = Owned<X509, X509_free>;
using Key = Owned<EVP_PKEY, EVP_PKEY_free>;

void require(bool succeeded) {
  if (!succeeded) throw std::runtime_error("the TLS certificate could not be made");
}

// Null both for a file that cannot be opened and for one that cannot be parsed, on which
// `ensure_loopback_identity` makes a new one and `certificate_pem` throws.
Certificate read_certificate(const std::filesystem::path& file) {
  const Bio input(BIO_new_file(file.c_str(), "r"));
  return Certificate(input ? PEM_read_bio_X509(input.get(), nullptr, nullptr, nullptr) : nullptr);
}

void add_extension(X509* certificate, int id, const char* value) {
  X509V3_CTX context{};
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  const Owned<X509_EXTENSION, X509_EXTENSION_free> extension(
      X509V3_EXT_conf_nid(nullptr, &context, id, value));
  require(extension && X509_add_ext(certificate, extension.get(), -1));
}

Certificate self_signed(EVP_PKEY* key) {
  Certificate owned(X509_new());
  auto* certificate = owned.get();
  require(certificate && X509_set_version(certificate, X509_VERSION_3) && X509_set_pubkey(certificate, key));
  // The sum is wider than 32 bits, so the serial runs from 1 to 2^32 and is never zero.
  require(ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate), randombytes_random() + 1ULL));
  // Starting a day early keeps the certificate valid for a client whose clock is behind.
  require(X509_gmtime_adj(X509_getm_notBefore(certificate), -kDaySeconds));
  require(X509_gmtime_adj(X509_getm_notAfter(certificate), kLifetimeDays * kDaySeconds));

  auto* name = X509_get_subject_name(certificate);
  require(
      X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, byte_data("Lumaquill local services"), -1, -1, 0));
  require(X509_set_issuer_name(certificate, name));
  // Not an authority: trusting it must not make its key good for any other name.
  add_extension(certificate, NID_basic_constraints, "critical,CA:FALSE");
  add_extension(certificate, NID_ext_key_usage, "serverAuth");
  add_extension(certificate, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
  // Comes last, since the signature covers the fields and extensions set above.
  require(X509_sign(certificate, key, EVP_sha256()) > 0);
  return owned;
}

std::string to_pem(X509* certificate, EVP_PKEY* key) {
  const Bio output(BIO_new(BIO_s_mem()));
  require(output && PEM_write_bio_X509(output.get(), certificate));
  if (key) require(PEM_write_bio_PrivateKey(output.get(), key, nullptr, nullptr, 0, nullptr, nullptr));
  char* text = nullptr;
  const auto size = BIO_get_mem_data(output.get(), &text);
  // The text belongs to `output`, so it is copied before that is freed.
  return {text, static_cast<std::size_t>(size)};
}

// Both comparisons give 0 for a time they cannot read, which counts as not current. A certificate
// made on day 0 ends on day 3650, so from day 3620 on, with 30 days or fewer left, it is replaced.
bool is_current(const X509* certificate) {
  auto renewal = std::time(nullptr) + kRenewalDays * kDaySeconds;
  return X509_cmp_current_time(X509_get0_notBefore(certificate)) < 0 &&
         X509_cmp_time(X509_get0_notAfter(certificate), &renewal) > 0;
}

}  // namespace

void ensure_loopback_identity(const std::filesystem::path& file) {
  if (const auto existing = read_certificate(file); existing && is_current(existing.get())) return;
  const Key key(EVP_EC_gen("P-256"));
  require(key != nullptr);
  write_private_file(file, to_pem(self_signed(key.get()).get(), key.get()));
}

std::string certificate_pem(const std::filesystem::path& file) {
  const auto certificate = read_certificate(file);
  if (!certificate) throw std::runtime_error(file.string() + " holds no certificate");
  return to_pem(certificate.get(), nullptr);
}

}  // namespace lumaquill::services
