/*
 * Serves tables over `/rest/v1/{table}`, with one handler for each of four methods. A shared
 * wrapper looks up the table and parses the selection before the handler runs, so an unknown table
 * or a bad filter is refused before any row is touched. Reads go straight to `read_rows`; writes
 * go through the writer and return rows only if the `Prefer` header asks for them.
 */
#include "services/tables/rest.hpp"

#include <algorithm>

#include "services/tables/reader.hpp"
#include "services/tables/writer.hpp"
#include "support/text.hpp"

namespace lumaquill::services {
namespace {

constexpr std::size_t kMaxRowsBodyBytes = 8 << 20;
// Ten times the page's largest batch.
constexpr std::size_t kMaxRowsPerWrite = 1000;

bool prefers(const Request& request, std::string_view preference) {
  // Compares whole entries: `return=representation, resolution=merge-duplicates` holds two
  // preferences, and the space after the comma is trimmed.
  return std::ranges::any_of(split(request.header("prefer"), ','),
                             [&](const std::string& each) { return trim(each) == preference; });
}

bool wants_rows(const Call& call) {
  return prefers(call.request, "return=representation");
}

OnConflict resolution(const Request& request) {
  // Merging wins if both preferences are sent; with neither, the result is `refuse`.
  if (prefers(request, "resolution=merge-duplicates")) return OnConflict::merge;
  return prefers(request, "resolution=ignore-duplicates") ? OnConflict::ignore : OnConflict::refuse;
}

/// Written rows are read back like any others, so a write never shows more than a read would.
Json read_back(Call& call, const Selection& selection, const Json& written) {
  auto rows = Json::array();
  for (const auto& stored : written) {
    // A row that the caller may write but not read is missing here, so the answer can hold fewer
    // rows than were written.
    for (auto& row : read_rows(call, narrowed_to(selection, stored))) rows.push_back(std::move(row));
  }
  return rows;
}

Response get(Call& call, const Selection& selection) {
  return json_response(read_rows(call, selection, parse_paging(call.request)));
}

Response post(Call& call, const Selection& selection) {
  const auto& body = json_body(call);
  // Wraps a single object so that the loop handles both forms. It is a named local because `rows`
  // refers to it, which also spares copying a body that is already an array.
  const auto one = body.is_array() ? Json() : Json::array({body});
  const auto& rows = body.is_array() ? body : one;
  const auto named = call.request.parameter("on_conflict");
  const auto unique = named.empty() ? std::vector<std::string>() : split(named, ',');
  const auto on_conflict = resolution(call.request);
  auto written = Json::array();
  for (const auto& row : rows) {
    auto stored = write_row(call, *selection.table, row, on_conflict, unique);
    // A null result stands for no row to read back, so the answer may be an empty array with
    // status 201.
    if (!stored.is_null()) written.push_back(std::move(stored));
  }
  return wants_rows(call) ? json_response(read_back(call, selection, written), 201) : Response{.status = 201};
}

// Ignoring a limit would change more rows than the caller meant.
void refuse_paging(const Request& request) {
  const auto paging = parse_paging(request);
  // Even `limit=0` is refused, since being present is enough, whereas `offset=0` changes nothing
  // and passes.
  if (paging.limit || paging.offset > 0) throw bad_request("A change of rows cannot be paged");
}

Response patch(Call& call, const Selection& selection) {
  refuse_paging(call.request);
  const auto written = update_rows(call, selection, json_body(call));
  return wants_rows(call) ? json_response(read_back(call, selection, written)) : no_content();
}

Response remove(Call& call, const Selection& selection) {
  refuse_paging(call.request);
  // The rows have to be read before they are removed, as they could not be read back afterwards.
  // If the removal throws, this prepared response is not sent.
  auto response = wants_rows(call) ? json_response(read_rows(call, selection)) : no_content();
  remove_rows(call, selection);
  return response;
}

}  // namespace

void add_table_routes(Registry& registry, Database& db) {
  // Moves the declarations out of the registry, so tables must be registered before this call. The
  // routes share ownership of the catalog, which keeps it alive for the selections that point into
  // it.
  const auto catalog = std::make_shared<const Catalog>(std::move(registry.tables), db);
  const auto add = [&](const char* method, Access access, Response (*handle)(Call&, const Selection&)) {
    const auto run = [catalog, handle](Call& call, const Fields& path) {
      const auto& table = catalog->table(path.json()["table"].get<std::string>());
      return handle(call, parse_selection(*catalog, table, call.request));
    };
    // The limits on body size and list length are handed to the route here; the handlers do not
    // check them again.
    registry.routes.push_back({.method = method,
                               .path = "/rest/v1/{table}",
                               .access = access,
                               .run = run,
                               .max_body_bytes = kMaxRowsBodyBytes,
                               .needs_client_key = true,
                               .max_list_items = kMaxRowsPerWrite});
  };
  add("GET", Access::read, get);
  add("POST", Access::write, post);
  add("PATCH", Access::write, patch);
  add("DELETE", Access::write, remove);
}

}  // namespace lumaquill::services
