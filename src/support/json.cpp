/*
 * Reads, measures and writes JSON with nlohmann's library, checking text from outside by walking
 * its parse events before any value is built. `parse_json` sends the text through `Inspector`,
 * which throws at a fault, and builds the value in a second pass only if the walk succeeds.
 * `exceeds` runs `Weigher`, which adds up an estimate and stops at a bound. `parse_json` does not
 * call it, so a caller who wants bounds must ask `exceeds` first.
 */
#include "support/json.hpp"

#include <set>
#include <stdexcept>
#include <vector>

namespace lumaquill {
namespace {

constexpr std::size_t kMaxDepth = 128;

/// Walks a text without building it, and throws at the first thing that `parse_json` refuses.
class Inspector final : public nlohmann::json_sax<Json> {
 public:
  explicit Inspector(DuplicateKeys keys) : keys_(keys) {}

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return leave(); }

  bool key(string_t& name) override {
    // The last set belongs to the innermost open object, so `{"a":{"a":1}}` passes and
    // `{"a":1,"a":2}` is refused. Under `last_wins` no names are stored.
    if (keys_ == DuplicateKeys::refuse && !levels_.back().insert(name).second) {
      throw std::invalid_argument(fmt::format("duplicate key `{}`", name));
    }
    return true;
  }

  // The library's own message quotes the text, which may hold a password.
  bool parse_error(std::size_t position, const std::string&, const Json::exception&) override {
    // It has to throw: `parse_json` ignores what `sax_parse` returns.
    throw std::invalid_argument(fmt::format("invalid JSON at byte {}", position));
  }

 private:
  bool enter() {
    // Arrays push a set too, though it stays empty, so the size is the nesting depth. 128 levels
    // pass and the 129th is refused.
    if (levels_.size() == kMaxDepth) throw std::invalid_argument("JSON is nested too deeply");
    levels_.emplace_back();
    return true;
  }

  bool leave() {
    levels_.pop_back();
    return true;
  }

  DuplicateKeys keys_;
  std::vector<std::set<std::string>> levels_;
};

// What the library takes for each value, and in addition for each container and each member of an object.
constexpr std::size_t kValueBytes = 16;
constexpr std::size_t kContainerBytes = 48;
constexpr std::size_t kMemberBytes = 64;

/// Adds up what `parse_json` would build, and stops once that is too much.
class Weigher final : public nlohmann::json_sax<Json> {
 public:
  explicit Weigher(const JsonBounds& bounds) : bounds_(bounds) {}

  [[nodiscard]] bool exceeded() const { return exceeded_; }

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t& text) override { return value(text.size()); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return enter(false); }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(true); }
  bool end_array() override { return leave(); }
  bool key(string_t& name) override { return add(kMemberBytes + name.size()); }
  bool parse_error(std::size_t, const std::string&, const Json::exception&) override { return false; }

 private:
  bool value(std::size_t extra = 0) {
    // Only direct items of an outermost list are counted: `[1,[2,3]]` has two. `enter` calls this
    // before it raises the depth, so a nested container counts as an item and the outer list does
    // not.
    if (depth_ == 1 && top_is_list_ && ++items_ > bounds_.list_items) return stop();
    return add(kValueBytes + extra);
  }

  bool enter(bool list) {
    if (depth_ == 0) top_is_list_ = list;
    const bool within = value(kContainerBytes);
    ++depth_;
    return within;
  }

  bool leave() {
    --depth_;
    return true;
  }

  // For `[{},{}]` the list and both objects weigh 16 + 48 each, 192 in all. A weight equal to the
  // bound is still within it.
  bool add(std::size_t bytes) {
    weight_ += bytes;
    return weight_ <= bounds_.memory_bytes || stop();
  }

  bool stop() {
    exceeded_ = true;
    return false;
  }

  const JsonBounds& bounds_;
  std::size_t depth_ = 0;
  std::size_t items_ = 0;
  std::size_t weight_ = 0;
  bool top_is_list_ = false;
  bool exceeded_ = false;
};

}  // namespace

bool exceeds(std::string_view text, const JsonBounds& bounds) {
  Weigher weigher(bounds);
  Json::sax_parse(text, &weigher);
  // `sax_parse` returns false for malformed text as well as for a stop, so the flag is what tells
  // them apart.
  return weigher.exceeded();
}

Result<Json> parse_json(std::string_view text, DuplicateKeys keys) {
  // The library takes a NUL byte for the end of the text and would ignore whatever follows it.
  if (const auto at = text.find('\0'); at != text.npos) return failure("invalid JSON at byte {}", at + 1);
  try {
    Inspector inspector(keys);
    Json::sax_parse(text, &inspector);
    return Json::parse(text);
  } catch (const std::invalid_argument& error) {
    return failure("{}", error.what());
  }
}

std::string to_json_text(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The reference points into `object`, or to one shared null that lasts for the whole program. A
// member that is present but null looks the same as an absent one.
const Json& member(const Json& object, std::string_view key) {
  static const Json absent;
  const auto found = object.find(key);
  return found == object.end() ? absent : *found;
}

}  // namespace lumaquill
