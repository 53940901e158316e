/*
 * Checks signature verification against signatures made by the real minisign program, which must
 * be on the PATH. A signer makes its own key pair in a temporary directory and signs through files
 * there; the verifier gets the package as it is, and signature and public key in Base64. The test
 * starts from accepted signatures, then varies the package, the key or the signature and expects
 * refusal.
 */
#include "shell/plugins/minisign.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/child_process.hpp"
#include "platform/file.hpp"
#include "support/temporary_directory.hpp"
#include "support/text.hpp"

namespace lumaquill::testing {
namespace {

/// A fresh key pair of the real tool.
class Signer {
 public:
  Signer() {
    // -W leaves the secret key without a password, so neither this call nor signing has to prompt
    // for one.
    platform::run_program({"minisign", "-G", "-W", "-p", file("public"), "-s", file("secret")}, "").value();
  }

  [[nodiscard]] std::string public_key() const { return platform::read_file(file("public")).value(); }

  [[nodiscard]] std::string sign(const std::string& package, const std::string& form = "-S") const {
    std::ofstream(file("package")) << package;
    // -t sets the trusted comment to release, the word that the test later replaces: that comment
    // is signed too, so changing it must break verification.
    platform::run_program({"minisign", form, "-s", file("secret"), "-m", file("package"), "-t", "release"},
                          "")
        .value();
    return platform::read_file(file("package.minisig")).value();
  }

 private:
  [[nodiscard]] std::string file(const std::string& name) const { return directory_.path() / name; }

  TemporaryDirectory directory_;
};

TEST(Minisign, AcceptsOnlyTheVeryPackageThatTheTrustedKeySigned) {
  const Signer trusted;
  const auto verify = [&](const std::string& package, const std::string& signature) {
    return shell::verify_minisign(package, to_base64(signature, Base64::standard),
                                  to_base64(trusted.public_key(), Base64::standard))
        .has_value();
  };
  const auto signature = trusted.sign("package");

  EXPECT_TRUE(verify("package", signature));
  EXPECT_TRUE(verify("package", trusted.sign("package", "-Sl"))) << "the older form, without a digest";
  EXPECT_FALSE(verify("packagf", signature));
  EXPECT_FALSE(verify("packag", signature));
  EXPECT_FALSE(verify("package", Signer().sign("package")));
  EXPECT_FALSE(verify("package", replace_all(signature, "release", "another")));
  EXPECT_FALSE(verify("package", signature.substr(0, signature.size() / 2)));
  EXPECT_FALSE(verify("package", ""));
  EXPECT_FALSE(shell::verify_minisign("package", to_base64(signature, Base64::standard), ""));
}

}  // namespace
}  // namespace lumaquill::testing
