/*
 * Reads token counts and answer text out of JSON whose shape depends on the provider.
 */
#include "services/ai/model/wire_format.hpp"

#include "services/ai/texts.hpp"

namespace lumaquill::services::ai {
namespace {

constexpr std::int64_t kMostTokens = 10'000'000;

}  // namespace

std::int64_t token_count(const Json& usage, std::string_view key) {
  const auto& count = member(usage, key);
  // A negative, fractional or textual count is not an unsigned number and gives 0, as does one
  // above ten million. The bound is checked before the conversion to a signed type.
  return count.is_number_unsigned() && count.get<std::uint64_t>() <= kMostTokens ? count.get<std::int64_t>()
                                                                                 : 0;
}

std::string text_of_content(const Json& content) {
  if (content.is_string()) return content;
  std::string text;
  for (const auto& block : content) {
    if (member(block, "type") == "text") text += text_member(block, "text");
  }
  return text;
}

}  // namespace lumaquill::services::ai
