#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/core/call.hpp"
#include "services/core/fields.hpp"

/// The caller's personal word books. Other tables refer to a book by its position.
namespace lumaquill::services::library {

/// The page derives the same id, and may use it before it has ever asked for the books.
[[nodiscard]] std::string system_book_id(const std::string& owner_id);

/// Makes the system book if this is the first that needs it.
void ensure_system_book(Call& call);

/// Nothing when the caller has no such book, or has deleted it.
[[nodiscard]] std::optional<std::int64_t> find_book(Call& call, const std::string& id);
[[nodiscard]] std::int64_t require_book(Call& call, const std::string& id);

[[nodiscard]] std::string default_book_id(Call& call);

/// Takes over a book of the older tables, unless the library knows its id.
void import_book(Call& call, const Fields& book);

}  // namespace lumaquill::services::library
