/*
 * Checks how a request line is validated, with a table of lines and the message each must give.
 * Most lines start from a valid request that `changed` patches and prints as JSON. What such a
 * patch cannot express, such as a repeated key, a literal null or invalid bytes, is spliced into
 * the finished text with replace_all or written out by hand.
 */
#include "automation/protocol.hpp"

#include <gtest/gtest.h>

#include "support/text.hpp"

namespace lumaquill::automation {
namespace {

const std::string kField = "请求字段无效";
const std::string kShape = "请求必须是符合接口格式的 JSON 对象";
// A version 4 UUID. The pieces "-4d" and "-8c" hold its version and variant digits and occur once
// each, so the cases can replace them.
const std::string kOperation = "0b7c5c1e-2f6a-4d3b-8c9d-0123456789ab";

// Folds success and failure into one text, so that a single table can hold both.
std::string verdict(const std::string& line) {
  const auto request = validate_automation_request(line);
  return request ? "valid" : request.error().message;
}

/// A valid request with some members changed; null removes one.
std::string changed(const std::string& method, Json params, const Json& changes) {
  Json request = {{"requestId", "r-1"}, {"method", method}, {"params", std::move(params)}};
  // A request to connect comes before there is a token; the others start with one of the right
  // form, 64 hexadecimal digits.
  if (method != kConnectMethod) request["token"] = std::string(64, 'a');
  // Merges objects member by member, so changing one parameter keeps the others, while arrays are
  // replaced whole. That is why a null inside a list of scopes survives, although a null member is
  // removed.
  request.merge_patch(changes);
  return request.dump() + "\n";
}

std::string import_with(const Json& changes) {
  return changed("articles.import", {{"title", "T"}, {"content", "C"}, {"operationId", kOperation}}, changes);
}

std::string connect_with(const Json& changes) {
  return changed("connection.request", {{"name", " Tool "}}, changes);
}

// A patch for one parameter, to hand to import_with or connect_with.
Json param(const std::string& key, Json value) {
  return {{"params", {{key, std::move(value)}}}};
}

TEST(AutomationRequest, IsJudgedByItsFirstFault) {
  // Some lines have two faults to fix the order of the checks: "a.b" with an unknown method must
  // be reported as a bad field, so the id is judged before the method. The pair of names shows
  // that length is counted in characters: 80 times "澜" is 240 bytes and valid, while 81 times "x"
  // is too long. The million brackets must be refused as a bad shape without the nesting
  // exhausting the stack.
  const std::pair<std::string, std::string> cases[] = {
      {import_with(Json::object()), "valid"},
      {import_with({{"requestId", std::string(100, 'a')}}), "valid"},
      {import_with({{"requestId", std::string(101, 'a')}}), kField},
      {import_with({{"requestId", "a.b"}, {"method", "nothing"}}), kField},
      {import_with({{"method", "Articles.import"}}), "不支持此自动化操作"},
      {import_with({{"params", nullptr}}), kShape},
      {import_with({{"params", Json::array()}}), kField},
      {import_with({{"extra", 1}}), kShape},
      {import_with({{"token", 7}}), kShape},
      {import_with({{"token", nullptr}}), "请先在澜羽中授权此连接"},
      {import_with({{"token", std::string(64, 'g')}}), "请先在澜羽中授权此连接"},
      {import_with(param("title", 7)), kField},
      {import_with(param("title", "\u3000")), kField},
      {import_with(param("author", "A")), kField},
      {import_with(param("operationId", replace_all(kOperation, "-4d", "-0d"))), kField},
      {import_with(param("operationId", replace_all(kOperation, "-8c", "-cc"))), kField},
      {connect_with(param("name", replace_all(std::string(80, 'x'), "x", "澜"))), "valid"},
      {connect_with(param("name", std::string(81, 'x'))), kField},
      {connect_with(param("name", "a\tb")), kField},
      {connect_with(param("scopes", Json::array({"articles:read", "articles:read"}))), kField},
      {connect_with(param("scopes", Json::array())), kField},
      {connect_with({{"token", std::string(64, 'a')}}), kField},
      {R"({"requestId":"r","method":"connection.request","token":null,"params":{"name":"n"}})", "valid"},
      {R"({"requestId":"r","method":"x","method":"connection.request","params":{"name":"n"}})", kShape},
      {replace_all(import_with(Json::object()), "\"T\"", "\"\xff\""), kShape},
      {import_with(Json::object()) + "{}", kShape},
      {std::string(1'000'000, '['), kShape},
      // Found by fuzzing the validation against a separate reading of the rules.
      {" \t" + replace_all(import_with(Json::object()), "\n", "\r\n"), "valid"},
      {import_with(param("operationId", "0B7C5C1E-2F6A-4D3B-BC9D-0123456789AB")), "valid"},
      {import_with({{"requestId", ""}}), kField},
      {import_with(param("title", "\u00a0\u2003")), kField},
      {replace_all(import_with(Json::object()), "\"T\"", R"("T","translation":null)"), kField},
      {replace_all(import_with(Json::object()), "\"T\"", "\"\\ud800\""), kShape},
      {replace_all(import_with(Json::object()), "\"T\"", "NaN"), kShape},
      {replace_all(import_with(Json::object()), "\"title\":\"T\"", R"("title":"T","title":"U")"), kShape},
      {connect_with(param("name", "a\u0085b")), kField},
      {connect_with(param("name", "\u200b")), "valid"},
      {connect_with(param("scopes", "articles:read")), kField},
      {connect_with(param("scopes", Json::array({"articles:read", nullptr}))), kField},
  };
  // Some lines hold invalid UTF-8 and one is a million bytes long, so a failure prints a repaired
  // beginning. The cut at 200 may also fall within a character.
  for (const auto& [line, expected] : cases)
    EXPECT_EQ(verdict(line), expected) << to_valid_utf8(line.substr(0, 200));
}

}  // namespace
}  // namespace lumaquill::automation
