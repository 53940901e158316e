/*
 * Answers two questions about words: what one means, and how two answer options differ. Each
 * request is first reduced to a checked word or question, then put to the model as JSON inside an
 * operation. The object that comes back is checked field by field, and one that lacks a required
 * text is refused instead of being passed on in part. The words in the result are taken from the
 * request and not from the model.
 */
#include <regex>

#include "services/ai/actions/actions.hpp"
#include "support/crypto.hpp"
#include "support/text.hpp"

namespace lumaquill::services::ai {
namespace {

constexpr Range kLookedUpWord = {1, 80};
constexpr std::size_t kLongestTranslation = 1200;
// Three failures recorded for an operation are let through; the next attempt is refused without
// asking the model.
constexpr int kMostTranslationFailures = 3;
constexpr std::int64_t kWordTokens = 2000;

constexpr Range kOptionWord = {1, 100};
constexpr Range kQuestion = {0, 2000};
constexpr std::size_t kLongestMeaning = 200;
constexpr std::size_t kLongestPartOfSpeech = 50;
constexpr std::size_t kLongestCollocation = 160;
constexpr std::size_t kLongestDifference = 180;
// Bounds the prepared text that goes into the question; the limit above it is for the model's own
// answer.
constexpr std::size_t kLongestPreparedDifference = 360;
constexpr std::size_t kLongestUsage = 400;
constexpr std::size_t kLongestEnglishExample = 300;
constexpr std::size_t kLongestChineseExample = 200;

Json ask_for_object(Consultation& model, std::string_view prompt, const Json& question) {
  const auto answer = model.ask({.system = prompt_text(prompt),
                                 .messages = {{.text = to_json_text(question)}},
                                 .max_tokens = kWordTokens});
  return object_in(answer.text);
}

Refusal unusable_distinction() {
  return unusable_answer("AI 返回的辨析不完整，请重试");
}

// For the texts a distinction can't do without. Too long a text is refused here and not cut,
// unlike the notes that pass through first_characters.
std::string written(const Json& object, std::string_view key, std::size_t longest) {
  const auto text = trim(text_member(object, key));
  if (!is_prose(text, longest)) throw unusable_distinction();
  return text;
}

Json question_of(const Fields& body) {
  // Position carries meaning: the first entry describes the correct option, the second the
  // selected one. Only their notes are read from here; the words come from `correct_word` and
  // `selected_word`.
  const auto options = body.objects("words", {2, 2});
  const auto described = [&](std::string_view key, const Fields& option) {
    return Json{
        {"word", body.text(key, kOptionWord)},
        {"partOfSpeech", first_characters(text_member(option.json(), "partOfSpeech"), kLongestPartOfSpeech)},
        {"meaning", first_characters(text_member(option.json(), "meaning"), kLongestMeaning)}};
  };
  const auto prepared = text_member(member(body.json(), "preset"), "difference");
  // Everything in this object feeds the operation's id. The notes are cut beforehand, so two
  // meanings that differ only after their 200th character count as the same question.
  return {{"direction", body.one_of("direction", {"en-to-zh", "zh-to-en"})},
          {"question", body.text("question", kQuestion)},
          {"correct", described("correct_word", options[0])},
          {"selected", described("selected_word", options[1])},
          {"preparedDifference", first_characters(prepared, kLongestPreparedDifference)}};
}

/// The words themselves are the question's, so the model can neither swap nor respell them.
Json distinction_of(const Json& question, const Json& answer) {
  Json distinction = {{"schemaVersion", 1},
                      {"status", "ok"},
                      {"difference", written(answer, "difference", kLongestDifference)},
                      {"usage", written(answer, "usage", kLongestUsage)}};
  // The order is fixed, so entry 0 of both `words` and `examples` is the correct option and entry
  // 1 the selected one.
  for (const auto* side : {"correct", "selected"}) {
    const auto& word = question[side]["word"];
    const auto& notes = member(answer, side);
    distinction["words"].push_back(
        {{"word", word},
         {"partOfSpeech", first_characters(text_member(notes, "partOfSpeech"), kLongestPartOfSpeech)},
         {"meaning", written(notes, "meaning", kLongestMeaning)},
         {"collocation", written(notes, "collocation", kLongestCollocation)}});
    distinction["examples"].push_back({{"word", word},
                                       {"en", written(notes, "exampleEn", kLongestEnglishExample)},
                                       {"zh", written(notes, "exampleZh", kLongestChineseExample)}});
  }
  return distinction;
}

}  // namespace

Json translate_word(const Context& context, const Fields& body) {
  // Lowercase letters, with single apostrophes or hyphens between them: "don't" and "well-known"
  // match, while "Apple", "rock-" and two words with a space do not.
  static const std::regex english_word("[a-z]+(['-][a-z]+)*");
  const auto word = body.text("word", kLookedUpWord);
  if (!std::regex_match(word, english_word)) throw bad_request("请选择一个英文单词");
  const Operation operation = {kWordTranslation, body.uuid("operation_id"), word};

  return run_operation(context, operation, [&](Consultation& model) {
    if (failures_of(context, operation.id) >= kMostTranslationFailures) {
      throw Refusal(409, "WORD_TRANSLATION_RETRY_LIMIT", "这个单词多次翻译失败，请稍后再试");
    }
    const auto answer = ask_for_object(model, "word-translation", {{"word", word}});
    // Comes before the meaning is checked, as an unknown word has none and would otherwise be
    // reported as an unusable answer.
    if (member(answer, "unknown") == true)
      throw Refusal(422, "WORD_UNKNOWN", "AI 不认识这个单词，请检查拼写");
    const auto meaning = trim(text_member(answer, "meaning_zh"));
    // Chinese characters are required, so a model that merely repeats the English word is refused,
    // as is a meaning containing an angle bracket.
    if (!is_prose(meaning, kLongestTranslation) || !has_han(meaning) ||
        meaning.find_first_of("<>") != meaning.npos) {
      throw unusable_answer("未返回有效中文释义，请重试");
    }
    return Json{{"word", word}, {"meaning_zh", meaning}};
  });
}

Json distinguish_words(const Context& context, const Fields& body) {
  const auto question = question_of(body);
  // The page sends no operation id: asking the same question again is the same operation.
  const Operation operation = {kWordDistinction, "distinction:" + sha256_hex(to_json_text(question)),
                               question};

  return run_operation(context, operation, [&](Consultation& model) {
    const auto answer = ask_for_object(model, "word-distinction", question);
    // Tested first, since an ambiguous answer need not carry the notes that distinction_of insists
    // on.
    if (member(answer, "ambiguous") == true) {
      throw Refusal(422, "AMBIGUOUS_QUESTION", "这两个选项在本题释义下均可成立");
    }
    return Json{{"distinction", distinction_of(question, answer)}};
  });
}

}  // namespace lumaquill::services::ai
