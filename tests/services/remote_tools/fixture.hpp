/*
 * Lets a test act as an outside client of the `/mcp` endpoint. A key is registered over rpc as one
 * of the cast, and its plain text then travels as the bearer token of requests sent as nobody.
 * `use` builds on `ask` and `ask` on `post`, so a test can enter at the level of a tool, a
 * JSON-RPC method or raw bytes.
 */
#pragma once

#include "services/support/fixture.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services {

class RemoteToolsTest : public ServicesTest {
 protected:
  struct Key {
    std::string id;
    std::string text;
  };

  static Json key_request(const std::string& text, const Json& scopes) {
    return {{"p_label", "Notebook"}, {"p_key_hash", sha256_hex(text)}, {"p_scopes", scopes}};
  }

  /// Valid for a day.
  Key create_key(Who who, const std::vector<std::string>& scopes) {
    const auto text = "lq_" + sha256_hex(random_uuid());
    // The request carries the hash alone, so the returned Key is where a test gets the plain text
    // from.
    auto request = key_request(text, scopes);
    request["p_expires_at"] = to_iso(now() + std::chrono::days(1));
    return {rpc(who, "create_external_api_key", request).json["id"], text};
  }

  Reply post(const std::string& key_text, const std::string& body) {
    return send_bytes(Who::nobody, "POST", "/mcp", body, {{"authorization", "Bearer " + key_text}});
  }

  Reply ask(const Key& key, const std::string& method, const Json& params = Json::object()) {
    return post(key.text,
                to_json_text({{"jsonrpc", "2.0"}, {"id", 1}, {"method", method}, {"params", params}}));
  }

  /// The tool's result, or its `{code, message}`.
  Json use(const Key& key, const std::string& tool, const Json& arguments = Json::object()) {
    const auto reply = ask(key, "tools/call", {{"name", "lumaquill_" + tool}, {"arguments", arguments}});
    // The tool's answer is JSON packed as text in the first content item, hence the second parse.
    // `at` throws if the reply is a protocol error without a result.
    return Json::parse(reply.json.at("result").at("content").at(0).at("text").get<std::string>());
  }
};

}  // namespace lumaquill::services
