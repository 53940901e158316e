/*
 * Checks who may manage external API keys and what such a key opens. Keys are created, listed and
 * revoked through the rpc functions as signed-in users, then tried out against `/mcp` as bearer
 * tokens. The tests cover ownership, repeated and faulty creation, revocation and expiry, the
 * tools that a scope unlocks, and the error codes for malformed messages.
 */
#include "services/remote_tools/fixture.hpp"
#include "services/support/access_table.hpp"

namespace lumaquill::services {
namespace {

using RemoteKeys = RemoteToolsTest;

TEST_F(RemoteKeys, AreTheirOwnersAlone) {
  const auto key = create_key(Who::owner, {"notes:read"});
  const std::string rpcs = "/rest/v1/rpc/";
  // The signed-in cast all send this same hash. That works because `expect_access` restores the
  // database after a change; otherwise the second person would meet the 409 that a hash taken by
  // someone else gives.
  const auto creation = key_request("lq_new", Json::array({"notes:read"}));
  expect_access(*this, {
                           {"POST", rpcs + "list_external_api_keys", Json::object(), {Who::owner}, key.id},
                           {"POST", rpcs + "revoke_external_api_key", {{"p_key_id", key.id}}, {Who::owner}},
                           {"POST", rpcs + "create_external_api_key", creation, kSignedIn},
                           {"GET", "/rest/v1/external_api_keys", nullptr, {}, key.id},
                       });
  EXPECT_THAT(rpc(Who::owner, "list_external_api_keys").body,
              ::testing::Not(::testing::HasSubstr(sha256_hex(key.text))));
}

TEST_F(RemoteKeys, ARepeatedCreationGivesTheSameKeyAndABadOneNone) {
  const auto request = key_request("lq_one", Json::array({"notes:read"}));
  const auto first = rpc(Who::owner, "create_external_api_key", request);
  EXPECT_EQ(rpc(Who::owner, "create_external_api_key", request).json, first.json);
  EXPECT_EQ(rpc(Who::other_user, "create_external_api_key", request).status, 409);

  // Each fault overwrites or adds one field of a valid request, so the 400 can be put down to that
  // field.
  for (const auto& fault : R"([{"p_label": " "}, {"p_key_hash": "lq_plain"}, {"p_scopes": []},
         {"p_scopes": "notes:read"}, {"p_scopes": ["notes:read", "admin"]}, {"p_expires_at": "2001-01-01"}])"_json) {
    auto bad = key_request("lq_two", Json::array({"notes:read"}));
    bad.update(fault);
    EXPECT_EQ(rpc(Who::owner, "create_external_api_key", bad).status, 400) << fault;
  }
  // The one row is from the first creation: the repeat, the other user's attempt and the faulty
  // requests added none.
  EXPECT_EQ(count("external_api_keys"), 1);
}

TEST_F(RemoteKeys, OpenTheEndpointOnlyWhileValid) {
  const auto revoked = create_key(Who::owner, {"notes:read"});
  const auto expiring = create_key(Who::owner, {"notes:read"});
  EXPECT_EQ(ask(revoked, "ping").status, 200);
  rpc(Who::owner, "revoke_external_api_key", {{"p_key_id", revoked.id}});
  EXPECT_EQ(ask(revoked, "ping").status, 401);

  // An empty token, a user's own token and the hash of a valid key are all refused. The last one
  // means that knowing the stored hash is not enough to use the key.
  for (const auto& text : {std::string(), token(Who::admin), sha256_hex(expiring.text)}) {
    EXPECT_EQ(ask({.text = text}, "ping").status, 401);
  }
  // The reverse direction: a valid key does not work as a login for the REST interface.
  EXPECT_EQ(send(Who::nobody, "POST", "/rest/v1/rpc/list_external_api_keys", Json::object(),
                 {{"authorization", "Bearer " + expiring.text}})
                .status,
            401);

  // Shows that the key still works just before the clock moves, so the 401 that follows comes from
  // its one-day expiry.
  EXPECT_EQ(ask(expiring, "ping").status, 200);
  advance(std::chrono::days(1));
  EXPECT_EQ(ask(expiring, "ping").status, 401);
}

TEST_F(RemoteKeys, ShowAndRunOnlyTheToolsOfTheirScopes) {
  const std::map<std::string, std::set<std::string>> tools_by_scope = {
      {"wordbooks:read", {"list_wordbooks", "get_wordbook"}},
      {"wordbooks:write", {"create_wordbook", "add_wordbook_words"}},
      {"notes:read", {"list_notes", "get_note"}},
      {"notes:write", {"save_note"}},
      {"articles:read",
       {"list_article_devices", "list_articles", "get_article", "get_import", "open_import"}},
      {"articles:write",
       {"list_article_devices", "preview_article", "import_article", "preview_article_update",
        "update_article"}},
  };
  // Each scope gets a key of its own, which is tried on the tools of all scopes. With
  // `notes:read`, two tools are listed, `get_note` gets past the scope check and `save_note` is
  // denied.
  for (const auto& [scope, own] : tools_by_scope) {
    const auto key = create_key(Who::owner, {scope});
    EXPECT_EQ(ask(key, "tools/list").json["result"]["tools"].size(), own.size()) << scope;
    for (const auto& [_, tools] : tools_by_scope) {
      for (const auto& tool : tools) {
        // The tools are called without arguments, so a permitted one may still fail with another
        // code. Only `SCOPE_DENIED` counts here, and a result without a code compares as null,
        // which is unequal to it.
        EXPECT_EQ(use(key, tool)["code"] != "SCOPE_DENIED", own.contains(tool)) << scope << " " << tool;
      }
    }
  }
}

TEST_F(RemoteKeys, MalformedMessagesGetTheProtocolsErrors) {
  const auto key = create_key(Who::owner, {"notes:read"});
  // The order goes from text that does not parse, through JSON that is no valid request, to an
  // unknown method and bad params. The 100,000 open brackets must end as a parse error too,
  // however deep the nesting.
  const std::vector<std::pair<std::string, int>> cases = {
      {"{", -32700},
      {std::string(100'000, '['), -32700},
      {"[]", -32600},
      {R"({"jsonrpc": "2.0", "id": {}, "method": "ping"})", -32600},
      {R"({"jsonrpc": "2.0", "id": 1, "method": "resources/list"})", -32601},
      {R"({"jsonrpc": "2.0", "id": 1, "method": "tools/call", "params": 7})", -32602},
  };
  for (const auto& [body, code] : cases) EXPECT_EQ(post(key.text, body).json["error"]["code"], code);
  // A misspelt argument is reported inside the tool's result, not as a protocol error, which is
  // why `use` can read its code.
  EXPECT_EQ(use(key, "list_notes", {{"qeury", "apple"}})["code"], "INVALID_REQUEST");
}

}  // namespace
}  // namespace lumaquill::services
