/*
 * Declares the shared lexicon tables and appends them to the registry. Every declaration goes
 * through `publish`, which gives each the same read rule and sets no write rule, so the tables
 * differ only in names, keys, columns and embeddings. The books come first, then the items in
 * them, then the details of words, and the registry receives the tables in that order.
 */
#include "services/lexicon/lexicon.hpp"

namespace lumaquill::services {
namespace {

using Names = std::vector<std::string>;

// Takes its arguments by value so that the lists can be moved into the declaration. Each embedding
// pairs another table with the column here that refers to it.
void publish(Registry& registry, std::string name, Names key, Names columns,
             std::vector<Embedding> embeddings = {}) {
  TableDeclaration table;
  table.name = std::move(name);
  table.key = std::move(key);
  table.columns = std::move(columns);
  table.embeddings = std::move(embeddings);
  // The one rule set here. The write rules and `writable` keep the defaults of `TableDeclaration`,
  // so a table that needs writes cannot be declared through this function.
  table.read = rule::signed_in();
  registry.tables.push_back(std::move(table));
}

void publish_catalogue(Registry& registry) {
  publish(registry, "content_versions", {"content_key"}, {"content_key", "content_version"});
  publish(registry, "vocab_content_status", {"content_key"}, {"content_key", "content_version"});
  publish(registry, "wordbooks", {"id"},
          {"id", "code", "name", "source_name", "source_version", "source_file_sha256", "source_count",
           "unique_count", "sort_order", "is_active", "content_license_status", "metadata"});
  publish(registry, "phrase_books", {"id"},
          {"id", "code", "name", "exam", "level", "source_count", "sort_order", "source_file", "is_active",
           "learning_strategy"});
}

void publish_book_items(Registry& registry) {
  publish(registry, "words", {"id"},
          {"id", "lemma", "normalized_lemma", "lexical_type", "part_of_speech", "meaning_zh", "ipa_us",
           "ipa_uk", "frequency_rank", "exam_tags"});
  // Keyed by place, not by word, so a book may list the same word at two places.
  publish(registry, "wordbook_entries", {"book_code", "source_order"},
          {"wordbook_id", "book_code", "word_id", "raw_word", "raw_meaning", "source_order", "is_primary"});
  publish(registry, "wordbook_learning_items", {"wordbook_code", "source_order"},
          {"wordbook_code", "source_order", "wordbook_id", "word_id", "word_key", "lemma", "normalized_lemma",
           "lexical_type", "raw_word", "raw_meaning", "ipa_us", "ipa_uk", "is_primary"});
  // Keyed by `sequence_order`, unlike the table above, while `source_order` is a plain column
  // here. The two must not be taken for each other when a row is looked up.
  publish(registry, "wordbook_active_sequence_items", {"wordbook_code", "sequence_order"},
          {"wordbook_code", "sequence_order", "source_order", "wordbook_id", "word_id", "word_key", "lemma",
           "normalized_lemma", "lexical_type", "raw_word", "raw_meaning", "ipa_us", "ipa_uk"});
  publish(registry, "phrases", {"id"}, {"id", "phrase_key", "display", "normalized", "meaning_zh"});
  // Each row carries columns of its book and of its phrase beside the place in the book, so it has
  // no embedding.
  publish(registry, "phrase_book_learning_items", {"book_code", "sequence"},
          {"book_code", "sequence", "phrase_book_id", "book_name", "book_exam", "book_level", "phrase_id",
           "phrase_key", "display", "normalized", "meaning_zh", "source_page"});
}

void publish_word_details(Registry& registry) {
  // A word may have several rows for one accent, told apart by `variant_no`.
  publish(registry, "word_pronunciations", {"word_id", "accent", "variant_no"},
          {"word_id", "accent", "variant_no", "ipa", "part_of_speech", "is_primary", "source",
           "source_version", "source_license", "confidence", "verified"});
  // The key is the word and the rank, though each row also has an `id`.
  publish(registry, "word_senses", {"word_id", "core_rank"},
          {"word_id", "core_rank", "id", "sense_key", "part_of_speech", "meaning_zh", "is_active"});
  publish(registry, "word_inflections", {"word_id", "form_type", "form_text"},
          {"word_id", "form_type", "form_text", "pos", "is_irregular", "source", "confidence"});
  // The target is keyed by its text, and its id is a plain column.
  publish(registry, "word_derivation_details", {"source_word_id", "target_word"},
          {"source_word_id", "target_word", "target_word_id", "target_pos", "meaning_zh", "relation_type"});
  publish(registry, "word_family_details", {"word_id", "related_word"},
          {"word_id", "related_word", "related_word_id", "related_pos", "meaning_zh", "relation_type"});
  // The book is part of the key, so one phrase can stand under a word once for each book.
  publish(registry, "word_phrase_details", {"word_id", "phrase_id", "book_code"},
          {"word_id", "phrase_id", "book_code", "phrase_key", "display", "meaning_zh", "role", "role_rank",
           "core_rank", "book_name", "book_exam", "book_level", "book_sort_order", "item_sequence"});
  // The embedding follows `sentence_id` to `example_sentences`, which has one of its own for
  // `source_id`. An example thus leads to its sentence and on to the source, and both targets are
  // published below.
  publish(registry, "word_examples", {"word_id", "example_rank"},
          {"word_id", "example_rank", "example_key", "sentence_id", "meaning_focus"},
          {{"example_sentences", "sentence_id"}});
  publish(registry, "example_sentences", {"id"}, {"id", "source_id", "sentence_en", "sentence_zh"},
          {{"example_sources", "source_id"}});
  publish(registry, "example_sources", {"id"}, {"id", "exam_scope", "display_name", "source_authority"});
}

}  // namespace

void register_lexicon(Registry& registry) {
  publish_catalogue(registry);
  publish_book_items(registry);
  publish_word_details(registry);
}

}  // namespace lumaquill::services
