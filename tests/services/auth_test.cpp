/*
 * Tests how people sign up, sign in, stay signed in and change their password or address. The
 * helpers send requests as nobody and carry tokens or cookies by hand, so a test can hold several
 * sessions and devices beside those of the fixture. A session's JSON goes from sign_in to refresh
 * or with_token, and the link from ask_for_email is opened with get. Expiry and throttling are
 * tested by advancing the clock.
 */
#include "services/auth/email_change.hpp"
#include "services/core/files.hpp"
#include "services/support/fixture.hpp"
#include "support/text.hpp"

namespace lumaquill::services {
namespace {

using enum Who;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

class Auth : public ServicesTest {
 protected:
  Reply sign_up(const Json& body) { return send(nobody, "POST", "/auth/v1/signup", body); }

  Reply sign_in(const std::string& email, const std::string& password = kCastPassword,
                const std::string& cookie = "") {
    return send(nobody, "POST", "/auth/v1/token?grant_type=password",
                {{"email", email}, {"password", password}},
                cookie.empty() ? Headers{} : Headers{{"cookie", cookie}});
  }

  /// The cookie by which the services know the device that signed in, as the device sends it back.
  std::string device_cookie(Who who) {
    const auto set = sign_in(email_of(who)).headers["set-cookie"];
    EXPECT_THAT(set, HasSubstr("HttpOnly"));
    // Keeps the name and value and drops the attributes after the first semicolon. The other
    // cookie in front makes the services pick theirs out of several.
    return "theme=dark; " + set.substr(0, set.find(';'));
  }

  Reply refresh(const Json& session) {
    return send(nobody, "POST", "/auth/v1/token?grant_type=refresh_token",
                {{"refresh_token", session["refresh_token"]}});
  }

  Reply with_token(const std::string& access_token, const char* method = "GET",
                   const char* path = "/auth/v1/user") {
    return send(nobody, method, path, nullptr, {{"authorization", "Bearer " + access_token}});
  }

  /// Asks for the change and returns the target of the mail's link.
  std::string ask_for_email(Who who, const char* email) {
    EXPECT_EQ(send(who, "PUT", "/auth/v1/user", {{"email", email}}).json["new_email"], email);
    const auto mail = read_whole_file(outbox_file(services().environment(), id(who))).value();
    // The link runs to the carriage return that ends its line. If the mail holds no link, find
    // gives npos and substr throws, which fails the test.
    const auto start = mail.find(kEmailConfirmationPath);
    return mail.substr(start, mail.find('\r', start) - start);
  }
};

TEST_F(Auth, SignUpMakesAPlainUserAndStoresNoSecret) {
  // The request asks for the administrator's role in two places, and the profile must still come
  // out as a plain user.
  const auto session = sign_up({{"email", " Mei@Example.com "},
                                {"password", "plum blossom"},
                                {"role", "admin"},
                                {"data", {{"display_name", "小梅"}, {"role", "admin"}}}})
                           .json;
  EXPECT_EQ(
      with_token(session["access_token"], "GET", "/rest/v1/profiles?select=email,display_name,role").json,
      R"([{"email": "mei@example.com", "display_name": "小梅", "role": "user"}])"_json);
  EXPECT_EQ(sign_in("MEI@example.com", "plum blossom").json["user"]["id"], session["user"]["id"]);

  const auto stored =
      db().rows("SELECT * FROM accounts JOIN sessions ON user_id = accounts.id WHERE email LIKE 'mei%'")
          .dump();
  EXPECT_THAT(stored, HasSubstr("$argon2id$"));
  EXPECT_THAT(stored, Not(HasSubstr("plum blossom")));
  EXPECT_THAT(stored, Not(HasSubstr(session["refresh_token"].get<std::string>())));
}

TEST_F(Auth, RefusalsUseTheWordsThatThePageTranslates) {
  // The password of five Chinese characters takes fifteen bytes and is still too short, so the
  // minimum of six counts characters. A wrong password and an unknown address get the same words,
  // which do not tell who is registered.
  const std::vector<std::pair<Reply, const char*>> cases = {
      {sign_up({{"email", "OWNER@example.com"}, {"password", "123456"}}), "User already registered"},
      {sign_up({{"email", "new@example.com"}, {"password", "密码五个字"}}), "Password should be at least 6"},
      {sign_up({{"email", "new@example"}, {"password", "123456"}}), "Email address is invalid"},
      {sign_up({{"email", "a@example.com\r\nBcc.x"}, {"password", "123456"}}), "Email address is invalid"},
      {sign_in(email_of(owner), "wrong horse"), "Invalid login credentials"},
      {sign_in("stranger@example.com"), "Invalid login credentials"},
      {send(owner, "PUT", "/auth/v1/user", {{"email", email_of(admin)}}), "email address has already been"},
      {send(owner, "GET", "/auth/v1/user", nullptr, {{"apikey", "other"}}), "Invalid API key"},
  };
  for (const auto& [reply, words] : cases) {
    EXPECT_EQ(reply.status / 100, 4) << words;
    EXPECT_THAT(reply.json["message"].get<std::string>(), HasSubstr(words));
  }
}

TEST_F(Auth, ForgedAndExpiredTokensAreRefused) {
  const auto genuine = token(owner);
  const auto parts = split(genuine, '.');
  const auto admins_claims = split(token(admin), '.')[1];
  const auto unsigned_header = to_base64(R"({"alg":"none"})", Base64::url);
  // These are the administrator's claims under the owner's signature, the same claims with no
  // signature and an algorithm of none, a genuine token with a letter added, and three empty
  // parts.
  for (const auto& forged : {parts[0] + "." + admins_claims + "." + parts[2],
                             unsigned_header + "." + admins_claims + ".", genuine + "x", std::string("..")}) {
    const auto reply = with_token(forged);
    EXPECT_EQ(reply.status, 401);
    EXPECT_THAT(reply.body, HasSubstr("invalid JWT"));
  }
  advance(59min);
  EXPECT_EQ(with_token(genuine).status, 200);
  // The token lives for one hour: it is good at 59 minutes and refused at 60.
  advance(1min);
  EXPECT_EQ(with_token(genuine).json["message"], "JWT expired");
}

TEST_F(Auth, ARefreshWhoseAnswerWasLostCanBeRepeatedUntilItsSuccessorIsUsed) {
  const auto first = sign_in(email_of(owner)).json;
  advance(48h);
  const auto second = refresh(first).json;
  EXPECT_EQ(with_token(second["access_token"]).status, 200);
  // Repeating the first refresh gives back the same successor, not another. Using the successor
  // proves that it arrived, and from then on the first is refused.
  EXPECT_EQ(refresh(first).json["refresh_token"], second["refresh_token"]);
  EXPECT_EQ(refresh(second).status, 200);
  EXPECT_EQ(refresh(first).status, 400);
}

TEST_F(Auth, SigningOutEndsThatSessionOnly) {
  // This session is separate from the one that the fixture's owner uses, which must still work at
  // the end.
  const auto session = sign_in(email_of(owner)).json;
  EXPECT_EQ(with_token(session["access_token"], "POST", "/auth/v1/logout").status, 204);
  EXPECT_EQ(with_token(session["access_token"]).json["code"], "session_not_found");
  EXPECT_EQ(refresh(session).status, 400);
  EXPECT_EQ(get(owner, "/auth/v1/user").status, 200);
}

TEST_F(Auth, ANewPasswordShutsOutWhoeverKnewTheOld) {
  // A second session and a pending change of address are opened before the password changes. The
  // change closes both, while the session that made it goes on working.
  const auto elsewhere = sign_in(email_of(owner)).json;
  const auto link = ask_for_email(owner, "thief@example.com");
  EXPECT_EQ(send(owner, "PUT", "/auth/v1/user", {{"password", "battery staple"}}).status, 200);
  EXPECT_EQ(refresh(elsewhere).status, 400);
  EXPECT_EQ(get(nobody, link).status, 403);
  EXPECT_EQ(sign_in(email_of(owner)).status, 400);
  EXPECT_EQ(sign_in(email_of(owner), "battery staple").status, 200);
  EXPECT_EQ(get(owner, "/auth/v1/user").status, 200);
}

TEST_F(Auth, FailedSignInsAreThrottledForAWhile) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    // Successful sign-ins between the failures must not clear the count, or ten failures would not
    // be reached.
    EXPECT_EQ(sign_in(email_of(owner)).status, 200);
    EXPECT_EQ(sign_in(email_of(owner), "guess").status, 400);
  }
  advance(1min);
  auto throttled = sign_in(email_of(owner));
  EXPECT_THAT(throttled.body, HasSubstr("rate limit"));
  // The wait is five minutes and one has passed: 300 - 60 = 240 seconds.
  EXPECT_EQ(throttled.headers["retry-after"], "240");
  EXPECT_EQ(sign_in(email_of(admin)).status, 200);
  advance(4min);
  EXPECT_EQ(sign_in(email_of(owner)).status, 200);
}

TEST_F(Auth, AStrangersGuessesNeverShutOutADeviceThatSignedInBefore) {
  // The cookies have to be fetched now, because later in the test a sign-in without one is
  // refused.
  const auto owners_device = device_cookie(owner);
  const auto others_device = device_cookie(other_user);
  for (int attempt = 0; attempt < 10; ++attempt) EXPECT_EQ(sign_in(email_of(owner), "guess").status, 400);
  // With those ten, two hundred failures from this address.
  for (int attempt = 0; attempt < 190; ++attempt) {
    EXPECT_EQ(sign_in(fmt::format("made-up-{}@example.com", attempt), "guess").status, 400);
  }
  // Beyond the bounds the stranger's guesses are refused unchecked, whatever they are.
  EXPECT_EQ(sign_in(email_of(owner)).status, 429);
  // The administrator's account has no failures of its own, so it is the bound on the network
  // address that refuses this.
  EXPECT_EQ(sign_in(email_of(admin)).status, 429);
  // A cookie helps with the account that signed in on that device, not with another's.
  EXPECT_EQ(sign_in(email_of(owner), kCastPassword, others_device).status, 429);

  EXPECT_EQ(sign_in(email_of(owner), kCastPassword, owners_device).json["user"]["id"], id(owner));
  EXPECT_EQ(sign_in(email_of(other_user), kCastPassword, others_device).status, 200);
  // The device's own mistakes are bounded too.
  for (int attempt = 0; attempt < 10; ++attempt) {
    EXPECT_EQ(sign_in(email_of(owner), "typo", owners_device).status, 400);
  }
  // Ten typos exhaust the owner's device, while other_user's is counted apart and still gets in.
  EXPECT_EQ(sign_in(email_of(owner), kCastPassword, owners_device).status, 429);
  EXPECT_EQ(sign_in(email_of(other_user), kCastPassword, others_device).status, 200);
}

TEST_F(Auth, ADeviceIsForgottenWhenThePasswordChanges) {
  const auto device = device_cookie(owner);
  EXPECT_EQ(send(owner, "PUT", "/auth/v1/user", {{"password", "new password"}}).status, 200);
  for (int attempt = 0; attempt < 10; ++attempt) EXPECT_EQ(sign_in(email_of(owner), "guess").status, 400);
  // The new password is right, but the guesses have filled the account's bound and the cookie from
  // before the change no longer lifts it.
  EXPECT_EQ(sign_in(email_of(owner), "new password", device).status, 429);
}

TEST_F(Auth, AnAddressChangesOnlyThroughItsLink) {
  const auto expired = ask_for_email(owner, "late@example.com");
  advance(24h);
  // An unused link expires after a day, and the pending address disappears from the account with
  // it.
  EXPECT_EQ(get(nobody, expired).status, 403);
  EXPECT_FALSE(get(owner, "/auth/v1/user").json.contains("new_email"));

  const auto link = ask_for_email(owner, "new@example.com");
  // Two accounts may wait for the same address. The first link opened wins and cannot be used
  // twice (403), and the rival's then finds the address taken (422).
  const auto rivals_link = ask_for_email(other_user, "new@example.com");
  EXPECT_EQ(get(owner, "/auth/v1/user").json["email"], email_of(owner));
  EXPECT_EQ(get(nobody, link).status, 200);
  EXPECT_EQ(get(nobody, link).status, 403);
  EXPECT_EQ(get(nobody, rivals_link).status, 422);
  EXPECT_EQ(sign_in("new@example.com").json["user"]["id"], id(owner));
  EXPECT_EQ(get(owner, "/rest/v1/profiles").json[0]["email"], "new@example.com");
}

TEST_F(Auth, OnlyTheAppsPageMayReadAnswers) {
  const Headers app = {{"origin", "lumaquill://localhost"},
                       {"access-control-request-headers", "apikey,prefer"}};
  EXPECT_EQ(send(nobody, "OPTIONS", "/auth/v1/user", nullptr, app).headers["access-control-allow-headers"],
            "apikey,prefer");
  // A refusal needs these headers as well, or the page could not read why it was refused or how
  // long to wait.
  auto refused = send(nobody, "GET", "/auth/v1/user", nullptr, app);
  EXPECT_EQ(refused.headers["access-control-allow-origin"], "lumaquill://localhost");
  EXPECT_EQ(refused.headers["access-control-expose-headers"], "Retry-After");
  for (const auto* method : {"OPTIONS", "GET"}) {
    // The host is the same but the scheme is not, which makes it another origin; even the
    // signed-in owner's answer carries no permission for it.
    const auto foreign = send(owner, method, "/auth/v1/user", nullptr, {{"origin", "https://localhost"}});
    EXPECT_FALSE(foreign.headers.contains("access-control-allow-origin"));
  }
}

}  // namespace
}  // namespace lumaquill::services
