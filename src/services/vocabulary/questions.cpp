/*
 * Chooses how hard the next question of a vocabulary test should be and builds it from the
 * lexicon. The test's form and the answers so far give a rank or a level, which becomes a window
 * of frequency ranks; words are drawn from that window at random, and it is widened until enough
 * of them cannot be mistaken for each other. The history also keeps words that were used before
 * out of the draw. What the learner sees and the solution are built side by side but kept in
 * separate fields.
 */
#include "services/vocabulary/questions.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "services/core/refusal.hpp"
#include "services/lexicon/meanings.hpp"
#include "support/text.hpp"

namespace lumaquill::services::vocabulary {
namespace {

// Serves twice: as the width of a band in bands_of, and as the least distance a word may be drawn
// from its rank.
constexpr int kBandWords = 200;
/// A word is drawn from this share of its rank to either side, and from one band at least.
constexpr double kWindowShare = 0.1;
/// Questions stray this far from the frontier, as a logarithm, to see how quickly knowledge falls off.
constexpr double kStray = 0.6;
// The limit applies before meanings are joined and filtered, so fewer words than this may come
// back.
constexpr int kCandidates = 40;
constexpr std::size_t kSensesShown = 2;
constexpr std::array kOptionIds = {"a", "b", "c", "d"};
constexpr std::size_t kGroupWords = 6;
constexpr std::size_t kGroupTargets = 3;
constexpr int kShufflePrime = 1'000'003;

struct Word {
  std::string lemma;
  int rank;
  std::string part_of_speech;
  /// The main senses, as an option shows them.
  std::string gloss;
  /// Every sense, to tell whether another word's gloss would be right too.
  std::string meanings;
};

// Both ends are included. They may run past the pool, below rank 1 or above its maximum; the query
// caps the upper end.
struct Window {
  int first;
  int last;
};

Word word_of(const Json& row) {
  // Senses may be separated by either the full-width or the ASCII semicolon.
  auto senses = split(replace_all(row["main_senses"].get<std::string>(), "；", ";"), ';');
  // Without the minimum, a word with a single sense would be padded with an empty one.
  senses.resize(std::min(senses.size(), kSensesShown));
  return {.lemma = row["lemma"],
          .rank = row["frequency_rank"],
          .part_of_speech = row["part_of_speech"],
          .gloss = fmt::to_string(fmt::join(senses, "；")),
          .meanings = row["meanings"]};
}

/// Plain content words in a random order. A meaning that quotes English could give its word away.
std::vector<Word> draw_words(Database& db, const Pool& pool, Window window, const History& history,
                             Random& random) {
  // The two random factors reorder the ranks inside the query, so the draw follows the caller's
  // generator. With factors 500000 and 1, rank 2 gets lot 999999 and rank 3 gets 499991, so rank 3
  // comes first.
  std::uniform_int_distribution<int> shuffle(1, kShufflePrime - 1);
  const auto rows =
      db.rows(R"(
    WITH drawn AS (
      SELECT id, lemma, frequency_rank, part_of_speech, (frequency_rank * ?5 + ?6) % ?7 * frequency_rank % ?7 AS lot
      FROM words
      WHERE frequency_rank BETWEEN ?1 AND ?2 AND part_of_speech IN ('noun', 'verb', 'adjective', 'adverb')
        AND length(lemma) > 2 AND lemma NOT GLOB '*[^a-z]*' AND lemma NOT IN (SELECT value FROM json_each(?4))
        AND (?3 = '' OR instr(exam_tags, '"' || ?3 || '"'))
      ORDER BY lot LIMIT ?8)
    SELECT lemma, frequency_rank, drawn.part_of_speech, main.meaning_zh AS main_senses,
           (SELECT group_concat(meaning_zh) FROM word_senses WHERE word_id = drawn.id) AS meanings
    FROM drawn JOIN word_senses AS main ON main.word_id = drawn.id AND main.core_rank = 1
    WHERE main.meaning_zh NOT GLOB '*[A-Za-z]*' ORDER BY lot)",
              {window.first, std::min(window.last, pool.max_rank), pool.book_code, history.used_words,
               shuffle(random), shuffle(random), kShufflePrime, kCandidates});
  std::vector<Word> words;
  for (const auto& row : rows) words.push_back(word_of(row));
  return words;
}

/// `count` words of one part of speech that cannot be taken for each other, or none.
std::vector<Word> distinct_words(const std::vector<Word>& candidates, std::size_t count) {
  // Each candidate in turn starts a group, and later ones join if they clash with no word already
  // in it. Candidates arrive in random order, so the first word of the result can serve as the
  // target.
  for (const auto& first : candidates) {
    std::vector<Word> chosen = {first};
    for (const auto& other : candidates) {
      const auto clashes = [&](const Word& word) {
        return word.lemma == other.lemma || may_mean_the_same(word.meanings, other.meanings);
      };
      if (other.part_of_speech == first.part_of_speech && std::ranges::none_of(chosen, clashes))
        chosen.push_back(other);
      if (chosen.size() == count) return chosen;
    }
  }
  // A group that is too small is never returned; the empty list tells choose_words to widen.
  return {};
}

/// Widens the window where the pool is too thin.
std::vector<Word> choose_words(Database& db, const Pool& pool, Window window, std::size_t count,
                               const History& history, Random& random) {
  for (;;) {
    auto words = distinct_words(draw_words(db, pool, window, history, random), count);
    if (!words.empty()) return words;
    // Once the window covers the whole pool, widening adds nothing and the loop would not end.
    if (window.first <= 1 && window.last >= pool.max_rank)
      throw Refusal(503, "BANK_NOT_READY", "题库暂不可用");
    // Doubles the width: 800 to 1200 becomes 600 to 1400. A window narrower than 2 would get a
    // margin of 0 and never grow.
    const int margin = (window.last - window.first) / 2;
    window = {window.first - margin, window.last + margin};
  }
}

std::vector<std::string> lemmas_of(const std::vector<Word>& words) {
  std::vector<std::string> lemmas;
  for (const auto& word : words) lemmas.push_back(word.lemma);
  return lemmas;
}

/// The word's meaning is as likely to be left out as to be under any one letter.
Question word_question(Database& db, const Pool& pool, int rank, const History& history, Random& random) {
  // Rank 1000 gives a margin of 200, as a tenth would be only 100; rank 5000 gives 500.
  const int margin = std::max(kBandWords, static_cast<int>(rank * kWindowShare));
  const auto words = choose_words(db, pool, {rank - margin, rank + margin}, kChoices, history, random);
  const auto& target = words.front();
  // One value more than there are letters: 4 means that the target's meaning is not among the
  // options.
  const auto place = std::uniform_int_distribution<std::size_t>(0, kOptionIds.size())(random);

  Json options = Json::array();
  for (std::size_t index = 0; index < kOptionIds.size(); ++index) {
    // The target takes the place of one distractor. With place 1 the options are word 1, the
    // target, word 3 and word 4; word 2 is not shown but still counts as used.
    options.push_back(
        {{"id", kOptionIds[index]}, {"text", index == place ? target.gloss : words[index + 1].gloss}});
  }
  // The text is the target's meaning even when the right option is "none", so feedback can still
  // show it.
  const Json right = {{"option", place < kOptionIds.size() ? kOptionIds[place] : "none"},
                      {"text", target.gloss}};
  return {.difficulty = target.rank,
          .words = lemmas_of(words),
          .shown = {{"word", target.lemma}, {"options", options}},
          .solution = {{kWordTarget, right}}};
}

Question group_question(Database& db, const Pool& pool, int level, const History& history, Random& random) {
  const auto words = choose_words(db, pool, {level - kLevelWords + 1, level}, kGroupWords, history, random);
  Question question = {.difficulty = level, .words = lemmas_of(words), .shown = {{"level", level}}};
  // The targets are the first words drawn, so the list is sorted to keep its order from giving
  // them away. `words` itself keeps the drawn order for the loop below.
  std::ranges::sort(question.words);
  question.shown["words"] = question.words;
  for (std::size_t index = 0; index < kGroupTargets; ++index) {
    const auto id = fmt::format("t{}", index + 1);
    question.shown["targets"].push_back({{"id", id}, {"definition", words[index].gloss}});
    question.solution[id] = {{"option", words[index].lemma}, {"text", words[index].lemma}};
  }
  return question;
}

/// The rank below which `share` of the pool's words lie.
int rank_at(const std::vector<Band>& bands, double share) {
  // Needs bands in rising order of rank. With five bands of 200 words and a share of 0.5, the sum
  // passes 500 in the third band, whose rank is returned.
  int total = 0;
  for (const auto& band : bands) total += band.words;
  int below = 0;
  for (const auto& band : bands) {
    below += band.words;
    if (below >= share * total) return band.rank;
  }
  return 1;
}

}  // namespace

std::vector<Band> bands_of(Database& db, const Pool& pool) {
  std::vector<Band> bands;
  // Without a book, every 200 ranks form a full band named by its middle: a maximum rank of 1000
  // gives 100, 300, 500, 700 and 900. A book's bands carry the mean rank and the count of the
  // words it really has.
  if (pool.book_code.empty()) {
    for (int rank = kBandWords / 2; rank < pool.max_rank; rank += kBandWords)
      bands.push_back({rank, kBandWords});
    return bands;
  }
  const auto rows = db.rows(R"(
    SELECT CAST(avg(frequency_rank) AS INTEGER) AS rank, count(*) AS words
    FROM wordbook_learning_items JOIN words ON words.id = word_id
    WHERE wordbook_code = ?1 GROUP BY frequency_rank / ?2 ORDER BY 1)",
                            {pool.book_code, kBandWords});
  for (const auto& row : rows) bands.push_back({row["rank"], row["words"]});
  return bands;
}

Question next_question(Database& db, const TestType& type, const History& history, Random& random) {
  const auto asked = static_cast<int>(history.answers.size());
  if (type.form == Form::levels) {
    // Integer division keeps the level for kGroupsPerLevel questions and then moves up by
    // kLevelWords.
    return group_question(db, type.pool, (asked / kGroupsPerLevel + 1) * kLevelWords, history, random);
  }
  if (type.form == Form::stratified) {
    // Aims at the middle of each equal slice of the pool: with 20 questions the shares run from
    // 0.025 to 0.975.
    const int rank = rank_at(bands_of(db, type.pool), (asked + 0.5) / type.questions);
    return word_question(db, type.pool, rank, history, random);
  }
  // The factor lies between about 0.55 and 1.82, so a frontier of 2000 leads to ranks from about
  // 1100 to 3640.
  const double stray = std::exp(std::uniform_real_distribution(-kStray, kStray)(random));
  // Only the frontier is wanted, and it does not depend on the bands, so none are passed. Before
  // the first answer it comes from the prior alone, near 2500.
  const auto rank = static_cast<int>(estimate(history.answers, {}).frontier * stray);
  return word_question(db, type.pool, std::min(rank, type.pool.max_rank), history, random);
}

}  // namespace lumaquill::services::vocabulary
