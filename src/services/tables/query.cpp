/*
 * Parses the query string of a table request into a `Selection` tree and a `Paging`. `select` is
 * read first and builds the tree, one node for each embedded table; the remaining parameters then
 * become filters on the node that their prefix names. The nodes point at tables and columns inside
 * the catalog, so the catalog must outlive them. Text that cannot be read, or a name the catalog
 * lacks, ends in a `Refusal`.
 */
#include "services/tables/query.hpp"

#include <algorithm>
#include <charconv>

#include "support/text.hpp"

namespace lumaquill::services {
namespace {

// The requested table is at depth 0, so embeddings may nest three levels deep. This bounds the
// recursion even where tables refer to each other.
constexpr int kMaxEmbeddingDepth = 3;
// Applies separately to the items of one select list, the query parameters and the order terms.
constexpr std::size_t kMaxTerms = 100;
constexpr std::string_view kInnerMark = "!inner";

/// Splits at the commas that are outside parentheses.
std::vector<std::string> select_items(std::string_view text) {
  std::vector<std::string> items(1);
  int depth = 0;
  for (const char character : text) {
    if (character == '(') ++depth;
    // Stops at a parenthesis that closes nothing; the depth of -1 is then refused below.
    if (character == ')' && --depth < 0) break;
    if (character == ',' && depth == 0) {
      items.emplace_back();
    } else if (character != ' ') {
      items.back() += character;
    }
  }
  // An empty item, as in `a,,b`, is refused. An entirely empty list does not get here, because
  // `select_from` replaces it with `*`.
  if (depth != 0 || items.size() > kMaxTerms || std::ranges::count(items, "") > 0) {
    throw unreadable_query("select parameter");
  }
  return items;
}

// Declared ahead because it and `embed` reach each other recursively.
Selection select_from(const Catalog& catalog, const Table& table, std::string_view text, int depth);

/// `name` is the embedded table, or the column that refers to it.
Selection embed(const Catalog& catalog, const Table& parent, const std::string& name, std::string_view text,
                int depth) {
  const auto embedding = std::ranges::find_if(parent.embeddings, [&](const Embedding& each) {
    return each.table == name || each.foreign_key == name;
  });
  if (embedding == parent.embeddings.end() || depth > kMaxEmbeddingDepth) {
    throw Refusal(400, "PGRST200",
                  fmt::format("Could not find a relationship between '{}' and '{}' in the schema cache",
                              parent.name, name));
  }
  auto selection = select_from(catalog, catalog.table(embedding->table), text, depth);
  selection.foreign_key = embedding->foreign_key;
  return selection;
}

/// An item is `*`, `[alias:]column` or `[alias:]table[!inner](items)`.
void add_item(const Catalog& catalog, Selection& selection, const std::string& item, int depth) {
  const auto& table = *selection.table;
  if (item == "*") {
    // Expands to the declared columns, not to all that the schema has.
    for (const auto& name : table.columns) selection.fields.push_back({name, &table.column(name)});
    return;
  }
  const auto open = item.find('(');
  // For `a:b!inner(c)` the steps below leave the alias `a`, the name `b`, `inner` set and `c` as
  // the child's own select list. Without a colon the alias is the name itself, already freed of
  // the mark.
  auto name = item.substr(0, open);
  const bool inner = open != item.npos && name.ends_with(kInnerMark);
  if (inner) name.resize(name.size() - kInnerMark.size());
  const auto colon = name.find(':');
  const auto alias = name.substr(0, colon);
  if (colon != name.npos) name.erase(0, colon + 1);

  if (open == item.npos) {
    selection.fields.push_back({alias, &table.column(name)});
    return;
  }
  // The substring below drops the last character on the strength of this check.
  if (!item.ends_with(')')) throw unreadable_query("select parameter");
  auto child = embed(catalog, table, name, item.substr(open + 1, item.size() - open - 2), depth + 1);
  child.alias = alias;
  child.inner = inner;
  selection.embedded.push_back(std::move(child));
}

Selection select_from(const Catalog& catalog, const Table& table, std::string_view text, int depth) {
  Selection selection{.table = &table};
  for (const auto& item : select_items(text.empty() ? "*" : text)) add_item(catalog, selection, item, depth);
  return selection;
}

/// `name` is a column, or `alias.name` for one of an embedded table.
void add_filter(Selection& selection, const std::string& name, const std::string& text) {
  // With a table embedded as `b`, the parameter `b.c` filters column `c` of that table; each
  // recursion strips one alias. If the prefix is no alias, the whole name is looked up as a column
  // and refused if undeclared.
  const auto dot = name.find('.');
  const auto child = std::ranges::find(selection.embedded, name.substr(0, dot), &Selection::alias);
  if (dot != name.npos && child != selection.embedded.end()) {
    add_filter(*child, name.substr(dot + 1), text);
  } else {
    selection.filters.push_back(parse_filter(selection.table->column(name), text));
  }
}

OrderTerm parse_order_term(const std::string& text) {
  const auto words = split(text, '.');
  OrderTerm term{.column = words.front()};
  for (auto word = words.begin() + 1; word != words.end(); ++word) {
    if (*word == "asc" || *word == "desc") {
      // A direction also sets where nulls go: first for `desc`, last for `asc`. The later word
      // wins, so `nullslast` has to follow `desc` to take effect. The column name is not resolved
      // until `order_clause`.
      term.descending = term.nulls_first = *word == "desc";
    } else if (*word == "nullsfirst" || *word == "nullslast") {
      term.nulls_first = *word == "nullsfirst";
    } else {
      throw unreadable_query("order parameter");
    }
  }
  return term;
}

std::int64_t parse_count(const std::string& name, const std::string& text) {
  // Stays -1 when the text is empty or holds no number, and also on overflow, where `from_chars`
  // consumes the digits but leaves the value alone. The test for a negative count thus catches all
  // of these.
  std::int64_t count = -1;
  const auto* end = text.data() + text.size();
  if (std::from_chars(text.data(), end, count).ptr != end || count < 0)
    throw unreadable_query(name + " parameter");
  return count;
}

}  // namespace

bool is_paging_parameter(std::string_view name) {
  return name == "order" || name == "limit" || name == "offset";
}

Selection parse_selection(const Catalog& catalog, const Table& table, const Request& request) {
  if (request.query.size() > kMaxTerms) throw unreadable_query("so many parameters");
  // Has to precede the filters, which find embedded tables by the aliases set here.
  auto selection = select_from(catalog, table, request.parameter("select"), 0);
  for (const auto& [name, text] : request.query) {
    // Any name that is neither reserved nor for paging is taken as a filter, so a misspelt
    // parameter is refused as an unknown column.
    const bool reserved = name == "select" || name == "on_conflict" || name == "columns";
    if (!reserved && !is_paging_parameter(name)) add_filter(selection, name, text);
  }
  return selection;
}

Paging parse_paging(const Request& request) {
  Paging paging;
  for (const auto& [name, text] : request.query) {
    if (name == "limit") paging.limit = parse_count(name, text);
    if (name == "offset") paging.offset = parse_count(name, text);
    if (name != "order") continue;
    for (const auto& term : split(text, ',')) paging.order.push_back(parse_order_term(term));
  }
  if (paging.order.size() > kMaxTerms) throw unreadable_query("order parameter");
  return paging;
}

}  // namespace lumaquill::services
