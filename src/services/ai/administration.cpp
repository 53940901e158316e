/*
 * Serves four administrator functions: listing and saving relay slots, and reading and saving the
 * money budget. Arguments go through small validating readers, and the results are written to rows
 * of `ai_providers`, or to `ai_total_budget` for the overall limit. Both saves answer by running
 * the matching read again, so the page gets what is now stored. The two halves meet in
 * `price_confirmed`: changing a slot's endpoint withdraws the confirmation, and saving prices for
 * the endpoint that is stored gives it back.
 */
#include "services/ai/administration.hpp"

#include <limits>
#include <regex>

#include "services/ai/limits.hpp"
#include "services/ai/texts.hpp"
#include "support/text.hpp"
#include "support/url.hpp"

namespace lumaquill::services::ai {
namespace {

// Stands for the overall budget wherever a scope is named, so `slot_id_of` refuses it as the id of
// a slot.
constexpr auto kTotalScope = "total";
constexpr Range kSlotIdLength = {1, 80};
constexpr Range kAddressLength = {1, 2048};
constexpr Range kPriorities = {1, std::numeric_limits<std::int32_t>::max()};
constexpr Range kDailyLimits = {1, 200};
// Holds for prices and monthly limits alike. Zero is allowed: a price of 0 makes tokens free, and
// under a limit of 0 only calls that cost nothing fit.
constexpr Range kAmounts = {0, 1'000'000'000'000};
constexpr std::size_t kLongestName = 80;
constexpr std::size_t kLongestModel = 200;
constexpr std::size_t kLongestKey = 2000;
constexpr std::size_t kShownKeyCharacters = 4;

std::string slot_id_of(const Fields& arguments) {
  static const std::regex form("[a-z][a-z0-9_-]*");
  const auto id = arguments.text("p_provider", kSlotIdLength);
  if (!std::regex_match(id, form) || id == kTotalScope) throw bad_request("请选择有效的后台中转线路");
  return id;
}

std::string line_of(const Fields& arguments, std::string_view name, std::size_t longest,
                    const char* refusal) {
  // Trimming comes first, so surrounding blanks neither count towards `longest` nor get stored.
  const auto text = trim(text_member(arguments.json(), name));
  if (!is_one_line(text, longest)) throw bad_request(refusal);
  return text;
}

std::string base_url_of(const Fields& arguments) {
  // Trailing slashes go because the wire formats append a path that starts with one: a base ending
  // in `/v1//` is kept as one ending in `/v1`.
  auto text = trim(arguments.text("p_base_url", kAddressLength));
  while (text.ends_with('/')) text.pop_back();
  const auto url = parse_url(text);
  if (!url) throw bad_request("请输入有效的 HTTPS 接口地址");
  if (url->scheme != "https" || !url->user.empty() || url->password || url->query || url->has_fragment) {
    throw bad_request("接口地址必须使用 HTTPS，且不能包含账号、查询参数或锚点");
  }
  // Lower case serves the comparison alone; the address is returned with its own spelling. A full
  // endpoint is refused because the request writers would append the same path a second time.
  const auto path = to_ascii_lower(url->path);
  if (path.ends_with("/chat/completions") || path.ends_with("/messages")) {
    throw bad_request("请填写基础地址，不要包含 chat/completions 或 messages");
  }
  return text;
}

/// Without the key.
Endpoint endpoint_of(const Fields& arguments) {
  return {.format = arguments.one_of("p_api_format", {kChatCompletionsFormat, kMessagesFormat}),
          .base_url = base_url_of(arguments),
          .model = line_of(arguments, "p_model", kLongestModel, "请输入有效的模型名称")};
}

/// Nothing is shown of a key so short that its end would give it away.
std::string last_four_of(const std::string& key) {
  // Counts code points rather than bytes, so a character is not cut in half. A key of 7 characters
  // shows nothing, one of 8 shows its last 4.
  const auto characters = to_code_points(key);
  if (characters.size() < 2 * kShownKeyCharacters) return {};
  return to_utf8(characters.substr(characters.size() - kShownKeyCharacters));
}

Json list_slots(Call& call, const Fields&) {
  auto slots = call.db.rows(R"(
    SELECT provider, display_name, priority, api_format, base_url, model, enabled, is_default,
           daily_user_limit, sealed_key, updated_at
    FROM ai_providers ORDER BY priority, provider)");
  for (auto& slot : slots) {
    // The sealed key has to be read before it is erased from the row. What leaves this function is
    // whether a key exists and its last characters.
    const auto key = open_key(call.environment, slot["provider"], slot["sealed_key"]);
    slot.erase("sealed_key");
    slot["has_api_key"] = !key.empty();
    slot["api_key_last_four"] = last_four_of(key);
  }
  return slots;
}

/// The key that the slot has after this save: a new one, the one it had, or none.
std::string key_to_keep(Call& call, const std::string& slot, const Fields& arguments) {
  // Clearing is optional and off when absent. Together with a new key it is refused, as the two
  // wishes contradict each other.
  const bool clears = arguments.has("p_clear_key") && arguments.boolean("p_clear_key");
  if (arguments.has("p_api_key")) {
    if (clears) throw bad_request("不能同时更新并清空 API 密钥");
    return line_of(arguments, "p_api_key", kLongestKey, "API 密钥格式无效");
  }
  if (clears) return {};
  // With neither wish the stored key is opened, and `save_slot` seals it again. That lets the
  // caller check for an empty key in one place, whichever way the key came.
  const auto sealed = call.db.value("SELECT sealed_key FROM ai_providers WHERE provider = ?1", {slot});
  return open_key(call.environment, slot, sealed);
}

Json save_slot(Call& call, const Fields& arguments) {
  const auto slot = slot_id_of(arguments);
  const auto endpoint = endpoint_of(arguments);
  const bool enabled = arguments.boolean("p_enabled");
  const auto key = key_to_keep(call, slot, arguments);
  // Tests the key as it will be after the save, so clearing the key of a slot that stays enabled
  // is refused too.
  if (enabled && key.empty()) throw bad_request("启用接口前请填写 API 密钥");
  // Null means "not sent". The `coalesce` in the update then keeps the stored name, and the
  // priority below works the same way.
  const auto name = arguments.has("p_display_name")
                        ? Json(line_of(arguments, "p_display_name", kLongestName, "请填写有效的中转名称"))
                        : Json();
  const auto priority =
      arguments.has("p_priority") ? Json(arguments.integer("p_priority", kPriorities)) : Json();

  // Makes the row if the slot is new, with its id as the first display name and a place after the
  // last slot: if the highest priority is 7 it gets 8, capped at the largest allowed. An existing
  // slot is left alone. SQLite needs the `WHERE TRUE` to tell `ON CONFLICT` from a join's `ON`.
  call.db.execute(R"(
    INSERT INTO ai_providers (provider, display_name, priority)
    SELECT ?1, ?1, min(max(priority) + 1, ?2) FROM ai_providers WHERE TRUE ON CONFLICT DO NOTHING)",
                  {slot, kPriorities.max});
  // The right-hand sides see the row as it was before the update, so the confirmation is compared
  // with the old endpoint although the same statement replaces it. Saving again with the same
  // format, address and model keeps the confirmation; a new model drops it.
  call.db.execute(
      R"(
    UPDATE ai_providers SET
      price_confirmed = price_confirmed AND (api_format, base_url, model) = (?2, ?3, ?4),
      api_format = ?2, base_url = ?3, model = ?4, enabled = ?5, is_default = ?6, daily_user_limit = ?7,
      sealed_key = ?8, display_name = coalesce(?9, display_name), priority = coalesce(?10, priority),
      updated_at = ?11
    WHERE provider = ?1)",
      {slot, endpoint.format, endpoint.base_url, endpoint.model, enabled,
       arguments.has("p_is_default") && arguments.boolean("p_is_default"),
       arguments.integer("p_daily_user_limit", kDailyLimits),
       key.empty() ? Json() : Json(seal_key(call.environment, slot, key)), name, priority, call.now_iso()});
  // Picking the row from the listing gives the answer the same fields as there, without the key
  // itself.
  const auto slots = list_slots(call, arguments);
  return *std::ranges::find_if(slots, [&](const Json& row) { return row["provider"] == slot; });
}

Json read_budget(Call& call, const Fields&) {
  auto configs = call.db.rows(R"(
    SELECT provider AS scope, monthly_limit, input_price, cached_input_price, output_price, price_confirmed
    FROM ai_providers ORDER BY priority, provider)");
  for (auto& config : configs) {
    config["used"] = spent_this_month(call.db, call.now, config["scope"].get<std::string>());
  }
  // The limit is null while no overall budget has been saved, which `fits_budget` takes as no
  // limit. Its spending covers all slots.
  const Json total = {{"scope", kTotalScope},
                      {"monthly_limit", call.db.value("SELECT monthly_limit FROM ai_total_budget")},
                      {"used", spent_this_month(call.db, call.now, std::nullopt)}};
  configs.insert(configs.begin(), total);
  return {{"configs", configs}};
}

void save_slot_budget(Call& call, const std::string& slot, Money monthly_limit, const Fields& arguments) {
  const auto endpoint = endpoint_of(arguments);
  const auto input = arguments.integer("p_input_price", kAmounts);
  // Without a price of its own, cached input costs as much as other input.
  const auto cached =
      arguments.has("p_cached_input_price") ? arguments.integer("p_cached_input_price", kAmounts) : input;
  if (cached > input) throw bad_request("缓存输入单价不能高于输入单价");
  // The endpoint is part of the condition, so prices are confirmed only for the one the
  // administrator had in view. It passes through the same `endpoint_of` as in `save_slot`, so a
  // trailing slash makes no difference. No matching row means that the slot has changed or does
  // not exist, and both end in the 409.
  const auto changed =
      call.db.execute(R"(
    UPDATE ai_providers
    SET monthly_limit = ?5, input_price = ?6, cached_input_price = ?7, output_price = ?8, price_confirmed = TRUE
    WHERE (provider, api_format, base_url, model) = (?1, ?2, ?3, ?4))",
                      {slot, endpoint.format, endpoint.base_url, endpoint.model, monthly_limit, input, cached,
                       arguments.integer("p_output_price", kAmounts)});
  if (changed == 0) throw Refusal(409, "PROVIDER_CHANGED", "中转配置已变化，请刷新后重新保存单价");
}

Json save_budget(Call& call, const Fields& arguments) {
  const auto scope = arguments.text("p_scope", kSlotIdLength);
  const auto monthly_limit = arguments.integer("p_monthly_limit", kAmounts);
  if (scope == kTotalScope) {
    // The fixed id keeps the overall budget to a single row, which each save replaces.
    call.db.execute("INSERT OR REPLACE INTO ai_total_budget (id, monthly_limit) VALUES (1, ?1)",
                    {monthly_limit});
  } else {
    save_slot_budget(call, scope, monthly_limit, arguments);
  }
  return read_budget(call, arguments);
}

}  // namespace

void register_administration(Registry& registry) {
  registry.rpcs.push_back({"admin_list_ai_provider_configs", Access::read, list_slots, Audience::admins});
  registry.rpcs.push_back({"admin_save_ai_provider_config", Access::write, save_slot, Audience::admins});
  registry.rpcs.push_back({"admin_get_ai_money_budget", Access::read, read_budget, Audience::admins});
  registry.rpcs.push_back({"admin_save_ai_money_budget", Access::write, save_budget, Audience::admins});
}

}  // namespace lumaquill::services::ai
