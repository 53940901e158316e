#include "services/coaching/questions.hpp"

#include <algorithm>

#include "services/core/refusal.hpp"
#include "services/lexicon/meanings.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services::coaching {
namespace {

constexpr std::size_t kOptions = 4;
/// Fewer than there are wrong options, so that a word's passes do not all look alike.
constexpr int kLookAlikes = 2;
constexpr int kCandidates = 60;

/// The target, then some words that it is confused with, then others, those of its part of speech first.
/// `senses` has what the book leaves out too: a wrong option must not be right in any of them.
constexpr auto kTargetAndCandidates = R"(
  WITH look_alikes AS MATERIALIZED (
    SELECT candidate_word_id FROM word_confusions
    JOIN wordbook_learning_items AS item ON item.word_id = candidate_word_id AND wordbook_id = ?1
    WHERE word_confusions.word_id = ?2 AND distractor_eligible ORDER BY random() LIMIT ?3),
  drawn AS MATERIALIZED (
    SELECT word_id, lemma, raw_meaning,
           CASE WHEN word_id = ?2 THEN 0 WHEN word_id IN look_alikes THEN 1
                WHEN substr(raw_meaning, 1, instr(raw_meaning, '.')) = (
                  SELECT substr(raw_meaning, 1, instr(raw_meaning, '.')) FROM wordbook_learning_items
                  WHERE word_id = ?2 AND +wordbook_id = ?1) THEN 2
                ELSE 3 END AS tier
    FROM wordbook_learning_items
    WHERE wordbook_id = ?1 AND word_id NOT IN (
      SELECT candidate_word_id FROM word_confusions WHERE word_id = ?2 AND NOT distractor_eligible)
    ORDER BY tier, random() LIMIT ?4)
  SELECT word_id, lemma, raw_meaning,
         (SELECT group_concat(raw_meaning) FROM wordbook_learning_items WHERE word_id = drawn.word_id) ||
         (SELECT ifnull(group_concat(meaning_zh), '') FROM word_senses WHERE word_id = drawn.word_id) AS senses
  FROM drawn ORDER BY tier)";

/// The target first. No two of them can be taken for each other.
std::vector<Json> choose_words(Database& db, const std::string& book_id, const std::string& word_id) {
  std::vector<Json> chosen;
  for (const auto& word : db.rows(kTargetAndCandidates, {book_id, word_id, kLookAlikes, kCandidates})) {
    const auto clashes = [&](const Json& other) {
      return may_mean_the_same(word["senses"].get<std::string>(), other["senses"].get<std::string>());
    };
    if (std::ranges::none_of(chosen, clashes)) chosen.push_back(word);
    if (chosen.size() == kOptions) break;
  }
  if (chosen.size() < 2 || chosen.front()["word_id"] != word_id)
    throw Refusal(422, "NO_QUESTION", "当前词暂时无法生成无歧义选项");
  return chosen;
}

Json option_for(const Json& word, const Plan& plan) {
  const Json meaning = representative_meaning(word["raw_meaning"].get<std::string>());
  return {{"contentType", "word"},
          {"wordId", word["word_id"]},
          {"word", word["lemma"]},
          {"label", plan.asks_meaning() ? meaning : word["lemma"]},
          {"meaningLabel", meaning}};
}

}  // namespace

int random_between(int min, int max) {
  return min + static_cast<int>(randombytes_uniform(max - min + 1));
}

Json make_question(Database& db, const std::string& book_id, const QueueItem& item) {
  const auto words = choose_words(db, book_id, item.word_id);
  Json options = Json::array();
  Json distractor_ids = Json::array();
  for (const auto& word : words) {
    // Each at a random place among those before it, which is a fair shuffle.
    options.insert(options.begin() + random_between(0, static_cast<int>(options.size())),
                   option_for(word, item.plan));
    if (word["word_id"] != item.word_id) distractor_ids.push_back(word["word_id"]);
  }
  return {{"id", random_uuid()},
          {"eventId", random_uuid()},
          {"itemId", item.id},
          {"contentType", "word"},
          {"targetWordId", item.word_id},
          {"direction", item.plan.direction()},
          {"prompt", words.front()[item.plan.asks_meaning() ? "lemma" : "raw_meaning"]},
          {"correctOptionWordId", item.word_id},
          {"correctOptionContentType", "word"},
          {"options", std::move(options)},
          {"distractorWordIds", std::move(distractor_ids)},
          {"optionGeneratorVersion", "coaching-v1"}};
}

}  // namespace lumaquill::services::coaching
