/*
 * Writes stories around a learner's words in two stages. Planning splits the words into groups and
 * stores them under a random token, without asking a model. Each later request names that token,
 * and its words are checked against the stored groups before a story is written, so a client can't
 * widen a plan it was given. A part must match its group exactly, while the supplement may mix
 * words from all groups. A plan belongs to one user and lapses after 24 hours.
 */
#include <algorithm>
#include <set>

#include "services/ai/actions/actions.hpp"
#include "support/crypto.hpp"
#include "support/text.hpp"

namespace lumaquill::services::ai {
namespace {

using Words = std::vector<std::string>;

constexpr std::size_t kMostWords = 500;
constexpr std::size_t kWordsPerStory = 60;
constexpr std::size_t kLongestWord = 300;
constexpr std::size_t kLongestHint = 200;
constexpr std::size_t kLongestStory = 30'000;
constexpr std::int64_t kStoryTokens = 6000;
constexpr double kStoryTemperature = 0.7;
constexpr std::chrono::hours kBatchLife{24};
constexpr std::string_view kEnglishHeading = "## English Story";
constexpr std::string_view kChineseHeading = "## 中文译文";

struct Batch {
  std::string token;
  std::string level;
  std::vector<Words> groups;
};

// One refusal for every mismatch, whether the token is unknown, expired or another user's, or the
// part or its words do not fit.
Refusal invalid_batch() {
  return {409, "INVALID_STORY_BATCH", "本次生成计划已失效，请重新生成"};
}

Words words_of(const Fields& body) {
  Words words;
  for (const auto& word : list_member(body.json(), "words")) {
    if (!word.is_string() || !is_prose(word.get<std::string>(), kLongestWord))
      throw bad_request("单词或词组无效");
    words.push_back(word);
  }
  if (words.empty() || words.size() > kMostWords) throw bad_request("请提供 1–500 个单词或词组");
  return words;
}

/// As few groups as will do, and of even size: one word left over would make a poor story.
std::vector<Words> even_groups(const Words& words) {
  // The division rounds up: 60 words make 1 group, 61 make 2, and the limit of 500 makes 9.
  std::vector<Words> groups((words.size() + kWordsPerStory - 1) / kWordsPerStory);
  for (std::size_t index = 0; index < words.size(); ++index) {
    // Scales the index to a group number, which keeps the word order and lets sizes differ by at
    // most one. With 61 words, indexes 0 to 30 go to group 0 and 31 to 60 to group 1, giving 31
    // and 30 words.
    groups[index * groups.size() / words.size()].push_back(words[index]);
  }
  return groups;
}

Batch find_batch(const Context& context, const Fields& body) {
  const auto token = text_member(body.json(), "batch_token");
  // The cutoff is the counterpart of the one in plan_stories: a row is valid when newer than it,
  // and deleted when not.
  const auto row = context.db.row(
      "SELECT level, word_groups FROM ai_story_batches WHERE token = ?1 AND user_id = ?2 AND created_at > ?3",
      {token, context.caller.id, to_iso(context.now() - kBatchLife)});
  if (row.is_null()) throw invalid_batch();
  return {token, row["level"], row["word_groups"]};
}

Json targets_of(const Words& words, const Fields& body) {
  std::map<std::string, std::string> hints;
  for (const auto& hint : list_member(body.json(), "meaning_hints")) {
    // emplace keeps the first hint when a word is given twice. A word without a hint gets an empty
    // meaning below, because the lookup creates one.
    hints.emplace(text_member(hint, "word"), first_characters(text_member(hint, "meaning_zh"), kLongestHint));
  }
  auto targets = Json::array();
  for (const auto& word : words) targets.push_back({{"word", word}, {"meaning", hints[word]}});
  return targets;
}

/// From its title on, without the code fence or greeting that a model may put around it.
std::string story_in(const Completion& answer) {
  auto text = replace_all(answer.text, "```", "");
  // Without any "# " the position is clamped to the end, which leaves an empty text that fails the
  // check. Where the title is missing, the cut falls on the second # of the English heading, which
  // then no longer matches.
  text = trim(text.substr(std::min(text.find("# "), text.size())));
  const auto english = text.find(kEnglishHeading);
  // Searching from the English heading enforces the order of the sections. If that heading is
  // missing, the search starts at npos and finds nothing either, so one test covers both.
  const auto chinese = text.find(kChineseHeading, english);
  const auto section = [&](std::size_t start, std::string_view heading) {
    const auto first = start + heading.size();
    // For the last section the search gives npos, and substr then stops at the end of the text.
    return text.substr(first, text.find("\n## ", first) - first);
  };
  // The order matters: section may only run once both headings are known to exist, or its start
  // would be meaningless.
  const bool is_whole = answer.end == Completion::End::finished && chinese != text.npos &&
                        has_latin_letter(section(english, kEnglishHeading)) &&
                        has_han(section(chinese, kChineseHeading)) && is_prose(text, kLongestStory);
  if (!is_whole) throw unusable_answer("AI 返回的故事结构不完整，请重试");
  return text;
}

Json write_story(const Context& context, const Operation& operation, const Batch& batch, const Fields& body) {
  // Taken from the operation, so that the words asked for, those it is recorded under and those
  // returned with the article are the same.
  const Words words = operation.request;
  const Json question = {{"level", batch.level}, {"targets", targets_of(words, body)}};
  auto result = run_operation(context, operation, [&](Consultation& model) {
    const auto answer = model.ask({.system = prompt_text("story"),
                                   .messages = {{.text = to_json_text(question)}},
                                   .max_tokens = kStoryTokens,
                                   .temperature = kStoryTemperature});
    return Json{{"article", {{"content", story_in(answer)}, {"words", words}}}};
  });
  // The parts of one batch may be written by different slots.
  result["article"]["provider"] = result["provider"];
  result["article"]["model"] = result["model"];
  // The page reads the quota as `usage`, the name that plan_stories answers with too.
  result["usage"] = result["quota"];
  return result;
}

}  // namespace

Json plan_stories(const Context& context, const Fields& body) {
  const auto words = words_of(body);
  const auto level = body.one_of("level", {"beginner", "intermediate", "advanced"});
  const auto first = require_providers(context).front();
  const auto groups = even_groups(words);
  const auto quota = read_quota(context, kStory);
  // Checked for the whole batch at once: 130 words need 3 stories, so with 2 left the plan is
  // refused before anything is stored. This only compares; the counting belongs to the operations
  // that write the parts.
  if (quota["remaining"] < groups.size()) {
    throw Refusal(429, std::string(kStory.daily_limit_code),
                  fmt::format("这些单词需要 {} 篇故事，今日还可生成 {} 篇", groups.size(),
                              quota["remaining"].get<int>()));
  }
  const auto token = random_uuid();
  // Clears lapsed plans of all users, not just the caller's.
  context.db.execute("DELETE FROM ai_story_batches WHERE created_at <= ?1",
                     {to_iso(context.now() - kBatchLife)});
  context.db.execute(
      "INSERT INTO ai_story_batches (token, user_id, level, word_groups, created_at) VALUES (?1, ?2, ?3, ?4, "
      "?5)",
      {token, context.caller.id, level, Json(groups), to_iso(context.now())});
  return {{"batch_token", token},           {"groups", groups}, {"word_count", words.size()},
          {"article_count", groups.size()}, {"usage", quota},   {"provider", first.id},
          {"model", first.endpoint.model}};
}

Json write_story_part(const Context& context, const Fields& body) {
  const auto batch = find_batch(context, body);
  // The range is only a coarse bound. The real one is the size test below, which must come before
  // the group is read.
  const auto index = static_cast<std::size_t>(body.integer("part_index", {0, kMostWords}));
  if (index >= batch.groups.size() || words_of(body) != batch.groups[index]) throw invalid_batch();
  // Built from the plan and the zero-based part, so a repeated request for a part carries the same
  // id.
  const auto id = fmt::format("story:{}:{}", batch.token, index);
  return write_story(context, {kStory, id, batch.groups[index]}, batch, body);
}

// A batch has one supplement, and it is not counted: it only makes up for what the parts left out.
Json write_story_supplement(const Context& context, const Fields& body) {
  const auto batch = find_batch(context, body);
  // Membership is tested across the whole batch, as the words left out may come from different
  // parts.
  std::set<std::string> planned;
  for (const auto& group : batch.groups) planned.insert(group.begin(), group.end());
  auto words = words_of(body);
  if (!std::ranges::all_of(words, [&](const auto& word) { return planned.contains(word); }))
    throw invalid_batch();
  // Cut to one story's worth: of 75 missing words, the first 60 are written.
  words.resize(std::min(words.size(), kWordsPerStory));
  const auto id = fmt::format("story:{}:supplement", batch.token);
  return write_story(context, {.feature = kStory, .id = id, .request = words, .counted = false}, batch, body);
}

}  // namespace lumaquill::services::ai
