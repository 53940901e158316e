#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/core/registry.hpp"
#include "services/remote_tools/devices.hpp"
#include "services/remote_tools/keys.hpp"

namespace lumaquill::services::remote_tools {

/// One argument, as the client is told about it. The tool itself checks the value.
struct Parameter {
  std::string name;
  /// A JSON Schema type.
  std::string type;
  std::string description;
  bool required = true;
  /// For a list: the members of each of its objects.
  std::vector<Parameter> members;
};

[[nodiscard]] Parameter optional(Parameter parameter);
[[nodiscard]] Parameter operation_id_parameter();

struct Tool {
  std::string name;
  std::string description;
  /// A key needs one of these.
  std::vector<std::string_view> scopes;
  std::vector<Parameter> parameters;
  Access access;
  /// The caller is the key's owner, and never more than an ordinary user.
  std::function<Json(Call&, const Fields& arguments)> run;

  [[nodiscard]] bool is_allowed_by(const Grant& grant) const;
  /// Its entry in the answer to `tools/list`.
  [[nodiscard]] Json describe() const;
};

void add_article_tools(std::vector<Tool>& tools, const std::shared_ptr<Devices>& devices);
void add_note_tools(std::vector<Tool>& tools, const Registry& registry);
void add_wordbook_tools(std::vector<Tool>& tools, const Registry& registry);

/// One of the handlers that the page calls. Tools go through them, so each rule exists once.
using Handler = std::function<Json(Call&, const Json& arguments)>;

[[nodiscard]] Handler rpc_handler(const Registry& registry, std::string_view name);
/// The arguments are the query of a GET, and the body otherwise.
[[nodiscard]] Handler route_handler(const Registry& registry, std::string_view method, std::string_view path);

}  // namespace lumaquill::services::remote_tools
