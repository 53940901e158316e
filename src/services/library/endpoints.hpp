#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "services/core/registry.hpp"

/// What the library's endpoints share.
namespace lumaquill::services::library {

void register_books(Registry& registry);
void register_documents(Registry& registry);
void register_favorites(Registry& registry);
void register_feedback(Registry& registry);
void register_notes(Registry& registry);
void register_practice(Registry& registry);
void register_settings(Registry& registry);

using Handler = std::function<Json(Call&, const Fields& path_values, const Fields& body)>;

/// Adds a JSON endpoint for signed-in callers; only a GET is a read. The route may still be adjusted.
Route& add_endpoint(Registry& registry, std::string method, std::string path, Handler handler);

/// Records the body's `operation_id`. False when this write has been applied before: it is then answered
/// with things as they are now, which other devices may have changed since.
[[nodiscard]] bool is_new_operation(Call& call, const Fields& body);

/// A page of rows in descending `position`, asked for with `cursor` and `limit`.
class Page {
 public:
  explicit Page(const Request& request);

  /// Bind these as `position < ?` and `LIMIT ?`. One row too many tells that there is another page.
  [[nodiscard]] std::int64_t before() const { return before_; }
  [[nodiscard]] std::int64_t rows_to_read() const { return limit_ + 1; }

  /// `{items, cursor}`
  [[nodiscard]] Json answer(Json rows, const std::function<Json(Json row)>& to_item) const;

 private:
  std::int64_t before_;
  std::int64_t limit_;
};

/// The word, phrase or imported entry that a favourite, note or report is about.
struct Target {
  std::string content_type;
  std::string key;
};

[[nodiscard]] Target read_target(const Fields& fields);

/// Those of a target's ids and texts that the body gives.
[[nodiscard]] Json read_details(const Fields& body);

/// A stored row as the page sees it: its `details` beside the other columns, without its `position`.
[[nodiscard]] Json flatten(Json row);

}  // namespace lumaquill::services::library
