/*
 * Translates an article between English and Chinese sentence by sentence, so that each translation
 * can be paired with its source. cut_up splits the text into units, batches_to_translate gathers
 * those still without a translation, and translate_batch asks the model and fills them in. joined
 * then rebuilds paragraphs and pairs from the units. An empty translation is the shared sign of
 * unfinished work: it selects units for the second round and makes the whole operation fail if any
 * are left.
 */
#include <algorithm>

#include "services/ai/actions/actions.hpp"
#include "services/ai/sentences.hpp"
#include "support/text.hpp"

namespace lumaquill::services::ai {
namespace {

// Both the value that a request names to get pairs and the mark put on a result that has them.
constexpr auto kAlignment = "sentence-v1";
constexpr std::size_t kLongestSource = 30'000;
constexpr std::size_t kLongestTranslation = 24'000;
/// What one call translates, so that its answer fits the model's output with room to spare.
constexpr std::size_t kBytesPerCall = 9000;
/// The second round asks only for the sentences that the first left out.
constexpr int kRounds = 2;
/// The page counts this as white space, and Unicode does not.
constexpr auto kByteOrderMark = "\uFEFF";

// needs_translation looks at the source and decides whether a sentence goes to the model at all;
// is_translation looks at the answer and decides whether it is kept.
struct Direction {
  const char* from;
  const char* to;
  /// What stands between two sentences of the translation.
  const char* separator;
  bool (*needs_translation)(std::string_view source);
  bool (*is_translation)(std::string_view text);
};

bool is_any_text(std::string_view text) {
  return is_prose(text, kLongestTranslation);
}

// Chinese characters or a code fence in the answer mean that it is not a plain English sentence,
// and the unit stays open for another round.
bool is_english(std::string_view text) {
  return is_any_text(text) && !has_han(text) && text.find("```") == text.npos;
}

// One sentence may well have no Chinese in its translation: a name, an address, a formula.
constexpr Direction kIntoChinese = {"en", "zh", "", has_latin_letter, is_any_text};
// English sentences need a space between them; Chinese ones are joined directly.
constexpr Direction kIntoEnglish = {"zh", "en", " ", has_han, is_english};

// `paragraph` is an index into Source::paragraphs, by which joined puts the sentences back
// together.
struct Unit {
  std::size_t paragraph;
  std::string source;
  /// Empty until it is translated.
  std::string translation;
};

struct Source {
  std::vector<std::string> paragraphs;
  std::vector<Unit> units;
};

Source cut_up(const std::string& content, const Direction& direction, bool is_one_sentence,
              bool line_breaks) {
  Source source;
  source.paragraphs = is_one_sentence ? std::vector{content} : split_paragraphs(content, line_breaks);
  for (std::size_t index = 0; index < source.paragraphs.size(); ++index) {
    const auto& paragraph = source.paragraphs[index];
    // For a single sentence the list holds just the content, which becomes the one unit without
    // being split.
    for (const auto& text :
         is_one_sentence ? source.paragraphs : split_sentences(paragraph, direction.from)) {
      // A sentence with nothing to translate, such as "2024." on the way into Chinese, is its own
      // translation from the start and is not sent to the model.
      source.units.push_back({index, text, direction.needs_translation(text) ? "" : text});
    }
  }
  return source;
}

// The batches point into `units`, which must not grow or move while they are in use.
std::vector<std::vector<Unit*>> batches_to_translate(std::vector<Unit>& units) {
  std::vector<std::vector<Unit*>> batches;
  std::size_t bytes = 0;
  for (auto& unit : units) {
    if (!unit.translation.empty()) continue;
    bytes += unit.source.size();
    // Sentences of 5000, 3000 and 2000 bytes make two batches, since the third would bring the
    // first to 10,000. Sentences are not divided, so one longer than the limit gets a batch to
    // itself.
    if (batches.empty() || bytes > kBytesPerCall) {
      batches.emplace_back();
      bytes = unit.source.size();
    }
    batches.back().push_back(&unit);
  }
  return batches;
}

void translate_batch(Consultation& model, const Direction& direction, const std::vector<Unit*>& batch) {
  auto sentences = Json::array();
  for (const auto* unit : batch) {
    // Ids start at 1 in each batch and follow its order, which is how the answers are matched
    // below.
    sentences.push_back(
        {{"id", sentences.size() + 1}, {"paragraph", unit->paragraph + 1}, {"text", unit->source}});
  }
  const Json question = {{"target", direction.to}, {"sentences", sentences}};
  const auto answer = object_in(
      model
          .ask({.system = prompt_text("article-translation"), .messages = {{.text = to_json_text(question)}}})
          .text);
  // The loop follows the batch, not the answer, so entries under other ids are ignored.
  for (std::size_t index = 0; index < batch.size(); ++index) {
    // A line end inside a sentence would become a paragraph that the source does not have.
    const auto text =
        trim(replace_all(text_member(answer, std::to_string(index + 1)), "\n", direction.separator));
    // A rejected text leaves the unit empty, and the next round asks for it again.
    if (direction.is_translation(text)) batch[index]->translation = text;
  }
}

// Needs the units in source order, as cut_up leaves them: sentences are appended to their
// paragraph one after another, and an empty line separates the paragraphs.
Json joined(const Source& source, const Direction& direction, bool is_aligned) {
  const auto pair = [&](const std::string& original, const std::string& translation) {
    return Json{{direction.from, original}, {direction.to, translation}};
  };
  Json result = is_aligned ? Json{{"alignment", kAlignment}} : Json::object();
  std::vector<std::string> translations(source.paragraphs.size());
  for (const auto& unit : source.units) {
    auto& paragraph = translations[unit.paragraph];
    paragraph += (paragraph.empty() ? "" : direction.separator) + unit.translation;
    if (is_aligned) result["sentencePairs"].push_back(pair(unit.source, unit.translation));
  }
  std::string content;
  for (std::size_t index = 0; index < translations.size(); ++index) {
    content += (index == 0 ? "" : "\n\n") + translations[index];
    if (is_aligned) result["paragraphPairs"].push_back(pair(source.paragraphs[index], translations[index]));
  }
  result["content"] = content;
  return result;
}

}  // namespace

// The model only ever sees numbered sentences, so the pairs spell the source whatever it answers.
Json translate_article(const Context& context, const Fields& body) {
  // The mark is removed before trimming, so that white space behind it at the start is trimmed
  // too.
  const auto content = trim(replace_all(text_member(body.json(), "content"), kByteOrderMark, ""));
  if (!is_prose(content, kLongestSource)) throw bad_request("请提供不超过 30,000 字符的文章原文");
  const bool into_english =
      body.has("target_language") && body.one_of("target_language", {"zh", "en"}) == "en";
  const bool is_one_sentence =
      body.has("scope") && body.one_of("scope", {"article", "sentence"}) == "sentence";
  const bool is_aligned = body.has("alignment") && body.one_of("alignment", {kAlignment}) == kAlignment;
  const bool line_breaks = body.has("line_breaks") && body.boolean("line_breaks");
  // The array holds the content and each option that changes the result.
  const Operation operation = {
      kArticleTranslation, body.uuid("operation_id"),
      Json::array({content, into_english, is_one_sentence, is_aligned, line_breaks})};
  const auto& direction = into_english ? kIntoEnglish : kIntoChinese;

  return run_operation(context, operation, [&](Consultation& model) {
    auto source = cut_up(content, direction, is_one_sentence, line_breaks);
    for (int round = 0; round < kRounds; ++round) {
      // The batches are gathered anew in each round, so the second makes no call when the first
      // has filled every unit.
      for (const auto& batch : batches_to_translate(source.units)) translate_batch(model, direction, batch);
    }
    auto result = joined(source, direction, is_aligned);
    // Text with nothing to translate, such as a list of numbers, is returned as it came, with its
    // own line breaks. It has to leave before the check below, which would refuse it for lacking
    // the target language.
    if (!direction.needs_translation(content)) {
      result["content"] = content;
      return result;
    }
    const auto translation = text_member(result, "content");
    // Into Chinese, a sentence is accepted without any Chinese characters, so a model that merely
    // repeats the English is noticed only here, on the whole text.
    const bool in_target_language = into_english ? has_latin_letter(translation) : has_han(translation);
    // A partial translation is not returned: one unit still empty after both rounds fails the
    // request.
    if (!batches_to_translate(source.units).empty() || !in_target_language || !is_any_text(translation)) {
      throw unusable_answer("AI 未返回完整译文，请重试");
    }
    return result;
  });
}

}  // namespace lumaquill::services::ai
