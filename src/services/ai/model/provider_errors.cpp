/*
 * Turns a provider's HTTP error into a refusal with a status, a code and a message for the
 * learner. failure_of_status is a chain of checks in which the first match wins, so the order of
 * its branches decides what the learner is told. The provider's body is searched for known signs
 * but not copied into the refusal.
 */
#include "services/ai/model/provider_errors.hpp"

#include <algorithm>

#include "support/text.hpp"

namespace lumaquill::services::ai {
namespace {

constexpr auto kUsualSecondsToWait = "10";
constexpr std::size_t kLongestRetryAfter = 40;

bool mentions(const std::string& body, std::initializer_list<std::string_view> signs) {
  return std::ranges::any_of(signs, [&](std::string_view sign) { return body.find(sign) != body.npos; });
}

Refusal rate_limited(const HttpResponse& response) {
  const auto header = response.headers.find("retry-after");
  // The value goes out again as a header, so one that is longer than 40 bytes or holds anything
  // but printable ASCII gives way to the usual wait.
  const auto is_printable = [](char byte) { return byte >= ' ' && byte <= '~'; };
  const bool is_usable = header != response.headers.end() && header->second.size() <= kLongestRetryAfter &&
                         std::ranges::all_of(header->second, is_printable);
  Refusal refusal(429, "PROVIDER_RATE_LIMIT", "AI 服务暂时繁忙，请稍后重试");
  refusal.headers["retry-after"] = is_usable ? header->second : kUsualSecondsToWait;
  return refusal;
}

}  // namespace

Refusal content_filtered() {
  return {422, "PROVIDER_CONTENT_FILTER", "内容未通过 AI 服务的安全审核，请调整后重试"};
}

ModelFailure failure_of_status(const HttpResponse& response, bool sent_images) {
  const int status = response.status;
  const auto body = to_ascii_lower(response.body);
  // Has to come before the check for 429: a 429 whose body says insufficient_quota is an empty
  // balance, and waiting would not help.
  if (status == 402 ||
      mentions(body, {"insufficient_quota", "insufficient balance", "credit balance", "余额不足"})) {
    return {{502, "PROVIDER_BALANCE_EMPTY", "AI 接口余额不足，请联系管理员"}};
  }
  if (mentions(body, {"content_filter", "content_policy", "content exists risk"})) {
    // Being final, this keeps Consultation::ask from trying the same content on the next slot.
    return {.refusal = content_filtered(), .is_final = true};
  }
  if (status == 401 || status == 403) {
    return {{502, "PROVIDER_AUTH_FAILED", "AI 接口的密钥无效或没有权限，请联系管理员"}};
  }
  // A 503 counts as a rate limit only when it names a time to wait; without the header it ends up
  // as PROVIDER_UNAVAILABLE.
  if (status == 429 || (status == 503 && response.headers.contains("retry-after")))
    return {rate_limited(response)};
  if (status < 500 && sent_images && mentions(body, {"image", "vision", "multimodal", "图片"})) {
    return {{422, "PROVIDER_IMAGE_UNSUPPORTED", "当前 AI 模型无法读取图片，请改用文字"}};
  }
  if (status == 413 || mentions(body, {"context_length", "context length", "prompt is too long"})) {
    return {{422, "ASSISTANT_COMPLEXITY_LIMIT", "内容超出了 AI 模型的长度上限，请分段提交"}};
  }
  return {{502, "PROVIDER_UNAVAILABLE", fmt::format("AI 接口请求失败（HTTP {}），请稍后重试", status)}};
}

}  // namespace lumaquill::services::ai
