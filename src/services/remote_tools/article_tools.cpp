// Articles live only on the learner's machine, so these tools pass each call on to its running page.
#include <algorithm>

#include "services/remote_tools/tool.hpp"

namespace lumaquill::services::remote_tools {
namespace {

constexpr Range kDeviceIdCharacters = {1, 100};

// Ties the name that a tool has for its callers to the method name sent to the page. The scope is
// a view, so it must point to text that outlives the entry, as the constants used below do.
struct ArticleMethod {
  std::string tool;
  std::string method;
  std::string_view scope;
  std::string description;
  std::vector<Parameter> parameters;
};

// Adds the five text parameters behind those given, so that identifiers come first. An empty list
// gives five parameters, and article, revision and operation give eight.
std::vector<Parameter> with_text(std::vector<Parameter> parameters) {
  parameters.push_back({"title", "string", "文章标题，最多 80 字符"});
  parameters.push_back({"content", "string", "文章正文，纯文本"});
  parameters.push_back(optional({"translation", "string", "全文译文；修改时不传会清除原有译文"}));
  parameters.push_back(optional({"author", "string", "作者，最多 80 字符"}));
  parameters.push_back(optional(
      {"sourceName", "string", "来源文件名，须以 .txt 结尾，最多 120 字符；不填时为 external-article.txt"}));
  return parameters;
}

// The table from which add_article_tools makes one tool per row. The deviceId that every one of
// them needs is missing here because it is added there. The two previews ask for the write scope
// although their descriptions say that nothing is written.
std::vector<ArticleMethod> article_methods() {
  const Parameter article = {"articleId", "string", "文章标识，来自 lumaquill_list_articles"};
  const Parameter revision = {"expectedRevision", "integer", "刚读到的 revision"};
  const Parameter limit = optional({"limit", "integer", "每页篇数，1 到 100，默认 20"});
  const Parameter offset = optional({"offset", "integer", "跳过的篇数"});
  const Parameter operation = operation_id_parameter();
  // Has the same operationId as an import or update, but here it names one made earlier, to look
  // up or open its result.
  const Parameter earlier_operation = {"operationId", "string", "导入或修改时使用的 operationId"};
  return {
      {"lumaquill_list_articles", "articles.list", kReadArticles, "列出设备上的自建文章。", {limit, offset}},
      {"lumaquill_get_article",
       "articles.get",
       kReadArticles,
       "读取文章的正文、译文和 revision。",
       {article}},
      {"lumaquill_preview_article", "articles.preview", kWriteArticles, "预检一篇新文章，不写入任何内容。",
       with_text({})},
      {"lumaquill_import_article", "articles.import", kWriteArticles,
       "导入一篇新文章。结果未确认时用 lumaquill_get_import 查询，不要换编号重复导入。",
       with_text({operation})},
      {"lumaquill_preview_article_update", "articles.previewUpdate", kWriteArticles,
       "预检对已有文章的修改，不写入任何内容。", with_text({article, revision})},
      {"lumaquill_update_article", "articles.update", kWriteArticles,
       "替换文章的标题、正文和译文。版本冲突时先重新读取。", with_text({article, revision, operation})},
      {"lumaquill_get_import",
       "operations.get",
       kReadArticles,
       "查询一次导入或修改的结果。",
       {earlier_operation}},
      {"lumaquill_open_import",
       "articles.open",
       kReadArticles,
       "在澜羽窗口中打开导入或修改过的文章。",
       {earlier_operation}},
  };
}

// Asking for the list also closes devices whose session has ended, since of_caller sorts those out
// on the way.
Json list_devices(Call& call, Devices& devices) {
  auto listed = Json::array();
  for (const auto& device : devices.of_caller(call)) {
    listed.push_back({{"deviceId", device->identity.id}, {"deviceName", device->identity.name}});
  }
  return {{"devices", listed}};
}

// Looks for the device among the caller's own, sends it the method and blocks until the page
// answers, the wait runs out or the check throws. The list holds shared pointers, so the device
// stays alive during the wait even if it goes offline.
Json ask_device(Call& call, Devices& devices, const std::string& method, const Fields& arguments) {
  const auto device_id = arguments.text("deviceId", kDeviceIdCharacters);
  const auto online = devices.of_caller(call);
  const auto found =
      std::ranges::find(online, device_id, [](const auto& device) { return device->identity.id; });
  // Somebody else's device looks like one that is not there.
  if (found == online.end()) {
    throw Refusal(404, "DEVICE_OFFLINE", "设备不在线，请打开文章所在设备的澜羽并联网，再重新查询设备");
  }
  // Works on a copy. The deviceId only chooses the page, and is not among the parameters that the
  // page's method receives.
  auto params = arguments.json();
  params.erase("deviceId");
  // The key is checked again on each turn of the wait, so a request can end early when its key is
  // no longer accepted.
  return (*found)->ask(method, params, call.environment.clock, [&] { authenticate_key(call); });
}

}  // namespace

// Adds nine tools: the list of devices, which is answered here without asking a page, and one for
// each of the eight article methods. They share ownership of the devices, so the list lives as
// long as the tools do.
void add_article_tools(std::vector<Tool>& tools, const std::shared_ptr<Devices>& devices) {
  tools.push_back({.name = "lumaquill_list_article_devices",
                   .description = "列出当前账号在线的澜羽设备。文章只保存在各设备本机。",
                   .scopes = {kReadArticles, kWriteArticles},
                   .access = Access::none,
                   .run = [devices](Call& call, const Fields&) { return list_devices(call, *devices); }});

  for (auto& entry : article_methods()) {
    entry.parameters.push_back({"deviceId", "string", "设备标识，来自 lumaquill_list_article_devices"});
    // The method name is copied into the lambda, because the entry is gone once the loop is over
    // and the tool runs much later.
    const auto run = [devices, method = entry.method](Call& call, const Fields& arguments) {
      return ask_device(call, *devices, method, arguments);
    };
    tools.push_back({entry.tool, entry.description, {entry.scope}, entry.parameters, Access::none, run});
  }
}

}  // namespace lumaquill::services::remote_tools
