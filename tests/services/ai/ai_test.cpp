/*
 * Checks who may use and configure the AI gateway, what it sends to a provider, and how daily and
 * monthly limits stop it. The Gateway fixture runs a TLS server in the provider's place and saves
 * a slot and its budget before each test. Tests then send lookups through translate and compare
 * the refusal codes with the requests that reached the server. The cutting of sentences and
 * paragraphs is tested apart, against a file of cases.
 */
#include "services/ai/sentences.hpp"
#include "services/core/files.hpp"
#include "services/support/access_table.hpp"
#include "support/crypto.hpp"
#include "support/tls_server.hpp"

namespace lumaquill::services {
namespace {

using enum Who;
using namespace std::chrono_literals;

constexpr auto kGateway = "/functions/v1/ai-gateway";
// Administrators are shown the last four characters, 4821, so the tests search for the whole key
// to see that it stays hidden.
constexpr auto kKey = "secret-provider-key-4821";

TEST(Sentences, AreCutAsInThePage) {
  // The path is relative, so the test has to run from the directory that holds tests.
  const auto cases = Json::parse(read_whole_file("tests/support/sentence-cases.json").value());
  for (const auto& row : cases["sentences"]) {
    EXPECT_EQ(Json(ai::split_sentences(row["text"].get<std::string>(), row["language"].get<std::string>())),
              row["expected"]);
  }
  for (const auto& row : cases["paragraphs"]) {
    EXPECT_EQ(Json(ai::split_paragraphs(row["text"].get<std::string>(), row["lineBreaks"])), row["expected"]);
  }
}

/// A slot that allows two requests a day, each of which costs one yuan.
class Gateway : public ServicesTest {
 protected:
  Gateway() {
    // The provider is saved first because a budget for a model other than the provider's is
    // refused with 409.
    EXPECT_EQ(rpc(admin, "admin_save_ai_provider_config", slot()).status, 200);
    EXPECT_EQ(rpc(admin, "admin_save_ai_money_budget", slot()).status, 200);
  }

  // One set of arguments serves both calls, so provider and budget agree unless a test changes
  // one. The server reports 1,000,000 prompt tokens and output is free, so each request costs
  // 1,000,000 and the monthly limit of 3,000,000 pays for three.
  [[nodiscard]] Json slot(const Json& changes = Json::object()) const {
    Json arguments = {{"p_provider", "custom"},
                      {"p_scope", "custom"},
                      {"p_base_url", provider_.url()},
                      {"p_api_format", "openai_chat_completions"},
                      {"p_model", "small"},
                      {"p_enabled", true},
                      {"p_api_key", kKey},
                      {"p_daily_user_limit", 2},
                      {"p_input_price", 1'000'000},
                      {"p_output_price", 0},
                      {"p_monthly_limit", 3'000'000}};
    arguments.update(changes);
    return arguments;
  }

  /// The refusal's code, or null.
  Json translate(Who who = owner, const std::string& operation_id = random_uuid()) {
    // The default id is new for each call. A repeated id from the same account would replay the
    // stored result and not reach the provider.
    const Json body = {{"action", "word-translate"}, {"word", "quill"}, {"operation_id", operation_id}};
    return member(send(who, "POST", kGateway, body).json, "code");
  }

  void move_to(std::string_view time) { advance(parse_iso(time).value() - now()); }

  lumaquill::testing::TlsServer provider_{[](const auto&) {
    return lumaquill::testing::Reply{
        .body = R"({"choices": [{"message": {"content": "{\"meaning_zh\": \"羽毛笔\"}"}}],
                                                 "usage": {"prompt_tokens": 1000000, "completion_tokens": 9}})"};
  }};
  // Has to stand after provider_, from which it is initialised.
  lumaquill::testing::ScopedVariable trust_ = provider_.trust();
};

TEST_F(Gateway, IsAdministeredByAdministratorsOnly) {
  const std::string rpcs = "/rest/v1/rpc/";
  const Json lookup = {{"action", "word-translate"}, {"word", "quill"}, {"operation_id", random_uuid()}};
  expect_access(*this,
                {
                    {"POST", rpcs + "admin_list_ai_provider_configs", Json::object(), {admin}, "4821"},
                    {"POST", rpcs + "admin_get_ai_money_budget", Json::object(), {admin}, "3000000"},
                    {"POST", rpcs + "admin_save_ai_provider_config", slot({{"p_model", "big"}}), {admin}},
                    {"POST", rpcs + "admin_save_ai_money_budget", slot({{"p_scope", "total"}}), {admin}},
                    {"POST", rpcs + "get_ai_assistant_quota", Json::object(), kSignedIn, "remaining"},
                    {"POST", kGateway, {{"action", "test"}, {"provider", "custom"}}, {admin}},
                    {"POST", kGateway, lookup, kSignedIn},
                    {"GET", "/rest/v1/ai_providers", {}, {}, "custom"},
                });
}

TEST_F(Gateway, KeepsTheKeyToItself) {
  EXPECT_THAT(to_json_text(db().rows("SELECT * FROM ai_providers")), Not(::testing::HasSubstr(kKey)));
  EXPECT_THAT(rpc(admin, "admin_list_ai_provider_configs").body, Not(::testing::HasSubstr(kKey)));

  // A null key keeps the stored one. The provider then receives it in full, so what is stored can
  // be turned back into the key although it does not show it.
  const auto saved = rpc(admin, "admin_save_ai_provider_config", slot({{"p_api_key", nullptr}}));
  EXPECT_EQ(saved.json["api_key_last_four"], "4821");
  EXPECT_EQ(translate(), nullptr);
  EXPECT_EQ(provider_.requests().at(0).headers.at("authorization"), std::string("Bearer ") + kKey);
}

TEST_F(Gateway, RefusesSettingsThatWouldMisdirectTheKeyOrTheBudget) {
  // Each change is laid over a valid slot, so it alone causes the refusal. A key with a line
  // break, for example, would add a header to the request.
  for (const auto& change : Json::parse(R"([
         {"p_base_url": "http://relay.example"}, {"p_base_url": "https://me@relay.example"},
         {"p_base_url": "https://relay.example/v1?x"}, {"p_base_url": "https://relay.example/v1/messages/"},
         {"p_api_key": "a\r\nx-other: 1"}, {"p_clear_key": true}, {"p_api_key": null, "p_clear_key": true},
         {"p_provider": "total"}, {"p_daily_user_limit": 201}])")) {
    EXPECT_EQ(rpc(admin, "admin_save_ai_provider_config", slot(change)).status, 400) << change;
  }
  // This is one more than the input price of 1,000,000: cached input may not cost more than other
  // input.
  EXPECT_EQ(rpc(admin, "admin_save_ai_money_budget", slot({{"p_cached_input_price", 1'000'001}})).status,
            400);

  const auto other_model = slot({{"p_model", "big"}});
  EXPECT_EQ(rpc(admin, "admin_save_ai_money_budget", other_model).status, 409);
  rpc(admin, "admin_save_ai_provider_config", other_model);
  // The budget was confirmed for the old model, so requests stop until one is saved for the new.
  EXPECT_EQ(translate(), "AI_BUDGET_UNCONFIRMED");
  rpc(admin, "admin_save_ai_money_budget", other_model);
  EXPECT_EQ(translate(), nullptr);
}

TEST_F(Gateway, LimitsStartAgainAtMidnightInBeijing) {
  // Beijing is eight hours ahead of UTC, so this is 23:59:59 on 30 March there. After midnight the
  // daily count is fresh, but the next request is the third of the month and spends the last of
  // its budget.
  move_to("2099-03-30T15:59:59Z");
  EXPECT_EQ(translate(), nullptr);
  EXPECT_EQ(translate(), nullptr);
  EXPECT_EQ(translate(), "WORD_TRANSLATION_DAILY_LIMIT");
  advance(1s);
  EXPECT_EQ(translate(), nullptr);
  EXPECT_EQ(translate(), "MONTHLY_LIMIT");

  // Deleting an account gives no money back.
  sql("DELETE FROM accounts WHERE id = '{owner}'");
  move_to("2099-03-31T15:59:59Z");
  EXPECT_EQ(translate(other_user), "MONTHLY_LIMIT");
  advance(1s);
  EXPECT_EQ(translate(other_user), nullptr);
  // Two on 30 March, one on 31 March and one in April: the refused calls did not reach the
  // provider.
  EXPECT_EQ(provider_.requests().size(), 4);
}

TEST_F(Gateway, SaysThatAProvidersCertificateIsNotTrustedRatherThanToTryLater) {
  trust_.set(std::nullopt);
  const Json body = {{"action", "word-translate"}, {"word", "quill"}, {"operation_id", random_uuid()}};
  const auto refusal = send(owner, "POST", kGateway, body).json;
  EXPECT_EQ(refusal["code"], "PROVIDER_CERTIFICATE_UNTRUSTED");
  EXPECT_THAT(refusal["message"].get<std::string>(), Not(::testing::HasSubstr("稍后重试")));
}

TEST_F(Gateway, ReplaysAResultToItsOwnerOnlyAndForAWeek) {
  const auto operation = random_uuid();
  for (const auto who : {owner, owner, other_user}) EXPECT_EQ(translate(who, operation), nullptr);
  // The owner's repeat was replayed, but the same id from other_user was a request of its own,
  // hence two and not three.
  EXPECT_EQ(provider_.requests().size(), 2);
  advance(8 * 24h);
  translate(admin);
  // The two earlier results are more than a week old and gone; what remains is the administrator's
  // new one.
  EXPECT_EQ(count("ai_operations"), 1);
}

}  // namespace
}  // namespace lumaquill::services
