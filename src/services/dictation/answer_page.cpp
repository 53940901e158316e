// The page that a paper's QR code opens, usually on a phone. It needs no account and runs no script.
#include "services/dictation/papers.hpp"
#include "support/text.hpp"

namespace lumaquill::services::dictation {
namespace {

// A fixed offset is enough, as China keeps no daylight saving time.
constexpr auto kBeijingOffset = std::chrono::hours(8);

// The dark scheme changes only the variables, so a rule that needs a colour should take it from
// them. The text goes into the page as a format argument, which is why its braces are not doubled.
constexpr std::string_view kStyles = R"(
:root { color-scheme: light dark; --ground: #eef7ff; --card: #fff; --ink: #17213d; --quiet: #56617a;
        --brand: #2e689d; --line: #d4e6f5; }
@media (prefers-color-scheme: dark) {
  :root { --ground: #111827; --card: #1b2537; --ink: #e8effa; --quiet: #a3b0c7; --brand: #80a9eb; --line: #2e3b53; }
}
body { max-width: 40rem; margin: 0 auto; padding: 1.5rem 1rem; background: var(--ground); color: var(--ink);
       font: 1rem/1.5 system-ui, sans-serif; overflow-wrap: anywhere; }
h1, h2, p { margin: 0.25rem 0; }
h1 { font-size: 1.5rem; }
h2 { font-size: 1.125rem; }
p, th, .number { color: var(--quiet); font-size: 0.875rem; }
a, .brand, .answer { color: var(--brand); font-weight: 600; }
main { margin-top: 1rem; padding: 1rem; border-radius: 1rem; background: var(--card); overflow-x: auto; }
table { width: 100%; margin-top: 0.5rem; border-collapse: collapse; overflow-wrap: break-word; }
th, td { padding: 0.6rem 0.3rem; border-top: 1px solid var(--line); text-align: left; vertical-align: baseline; }
th:first-child { width: 2rem; }
)";

// The ampersand must go first. Replaced after `<`, it would turn `&lt;` into `&amp;lt;`, and the
// reader would see the entity instead of the sign.
std::string escaped(const Json& value) {
  auto text = replace_all(value.get<std::string>(), "&", "&amp;");
  text = replace_all(replace_all(text, "<", "&lt;"), ">", "&gt;");
  return replace_all(replace_all(text, "\"", "&quot;"), "'", "&#39;");
}

/// As it is printed on the paper.
std::string beijing_time(const Json& stored) {
  // A shifted text of `2024-05-02T04:30:00.000Z` is cut at the dot, giving `2024-05-02 04:30:00`.
  // The cut also takes off the `Z`, which would wrongly call the shifted time UTC.
  const auto shifted = to_iso(parse_iso(stored.get<std::string>()).value() + kBeijingOffset);
  return replace_all(shifted.substr(0, shifted.find('.')), "T", " ") + "（北京时间）";
}

// The link's empty address means the present one with its query, so following it asks again with
// the same token and needs no script.
std::string closed_notice(const Json& access) {
  const auto& scheduled = access["scheduled_open_at"];
  return fmt::format(
      R"(<h2>答案暂未开放</h2><p>{}</p><p><a href="">刷新开放状态</a></p>)",
      scheduled.is_null() ? "请等待出题人开放答案" : "预计 " + beijing_time(scheduled) + " 开放");
}

// Both texts are escaped because they go into markup; the number is read as an integer and needs
// no escaping. Rows keep the order of the record's items.
std::string answer_table(const Json& access) {
  std::string rows;
  for (const auto& item : access["items"]) {
    rows += fmt::format(R"(<tr><td class="number">{}</td><td>{}</td><td class="answer">{}</td></tr>)",
                        item["sort_order"].get<int>(), escaped(item["prompt_text"]),
                        escaped(item["answer_text"]));
  }
  // Any direction other than `en_to_zh` is shown as Chinese to English.
  return fmt::format(
      "<h2>答案已开放</h2><p>{} · 共 {} 题</p><table><tr><th>#</th><th>题目</th><th>答案</th></tr>{}</table>",
      access["direction"] == "en_to_zh" ? "英文 → 中文" : "中文 → 英文", access["items"].size(), rows);
}

/// `title`, `note` and `content` are markup.
Response page(int status, const std::string& title, const std::string& note, const std::string& content) {
  Response response;
  response.status = status;
  // The address holds the token, so it must reach neither another site nor a search engine.
  response.headers = {{"content-type", "text/html; charset=utf-8"},
                      {"content-security-policy", "default-src 'none'; style-src 'unsafe-inline'"},
                      {"referrer-policy", "no-referrer"},
                      {"x-robots-tag", "noindex"}};
  // The title stands in both the tab and the heading. The styles are inline because the policy
  // above lets nothing be loaded.
  response.body = fmt::format(R"(<!doctype html>
<html lang="zh-CN">
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{0} · 澜羽</title>
<style>{1}</style>
<header><p class="brand">Lumaquill · 澜羽</p><h1>{0}</h1><p>{2}</p></header>
<main>{3}</main>
</html>
)",
                              title, kStyles, note, content);
  return response;
}

// An unknown token and an expired one both give a null paper and so the same 404, which does not
// tell them apart. The answers are shown without the reader's own marks, though the record has
// fields for them.
Response answer_page(Call& call, const Fields&) {
  const auto access = access_record(call, paper_of_token(call, call.request.parameter("token")));
  if (access["status"] == "invalid") {
    return page(404, "默写试卷", "", "<h2>试卷暂不可访问</h2><p>二维码无效、已过期或已被撤销。</p>");
  }
  // The title is escaped here because `page` puts it into the markup as it is.
  return page(200, escaped(access["title"]), "生成时间：" + beijing_time(access["created_at"]),
              access["status"] == "open" ? answer_table(access) : closed_notice(access));
}

}  // namespace

// Open to anyone, as the token in the query stands in for an account. Read access is enough
// because showing the page changes nothing.
void register_answer_page(Registry& registry) {
  registry.routes.push_back(
      {"GET", "/functions/v1/dictation-answer", Access::read, answer_page, Audience::anyone});
}

}  // namespace lumaquill::services::dictation
