#include "services/coaching/queue.hpp"

#include <algorithm>

#include "support/crypto.hpp"

namespace lumaquill::services::coaching {
namespace {

constexpr std::string_view kIdentityPrefix = "word:";

Json identities_of(const std::vector<std::string>& word_ids) {
  Json identities = Json::array();
  for (const auto& id : word_ids) identities.push_back(std::string(kIdentityPrefix) + id);
  return identities;
}

std::vector<std::string> word_ids_of(const Json& identities) {
  std::vector<std::string> ids;
  for (const auto& identity : identities)
    ids.push_back(identity.get<std::string>().substr(kIdentityPrefix.size()));
  return ids;
}

Json null_for_zero(int number) {
  return number ? Json(number) : Json();
}
int zero_for_null(const Json& number) {
  return number.is_null() ? 0 : number.get<int>();
}

}  // namespace

const QueueItem* Queue::current() const {
  return cursor < items.size() ? &items[cursor] : nullptr;
}

void Queue::insert_later(QueueItem item, int gap) {
  const auto position = std::min(items.size(), cursor + 1 + gap);
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
}

void Queue::complete(const std::string& word_id) {
  if (std::ranges::find(completed, word_id) == completed.end()) completed.push_back(word_id);
}

void Queue::advance() {
  answered = false;
  cursor += 1;
}

QueueItem queue_item(const std::string& word_id, const Plan& plan) {
  return {random_uuid(), word_id, plan};
}

void to_json(Json& json, const Queue& queue) {
  Json items = Json::array();
  for (const auto& [id, word_id, plan] : queue.items) {
    items.push_back({{"itemId", id},
                     {"contentType", "word"},
                     {"contentId", word_id},
                     {"wordId", word_id},
                     {"mode", plan.mode},
                     {"direction", plan.direction()},
                     {"passNumber", null_for_zero(plan.pass)},
                     {"relearnStep", null_for_zero(plan.relearn_step)},
                     {"attempt", plan.attempt}});
  }
  json = {{"mode", "new"},
          {"queue", std::move(items)},
          {"cursor", queue.cursor},
          {"pendingAdvance", queue.answered},
          {"taskItemIds", identities_of(queue.task)},
          {"completedTaskItemIds", identities_of(queue.completed)}};
}

void from_json(const Json& json, Queue& queue) {
  for (const auto& item : json.at("queue")) {
    const Plan plan = {.mode = item.at("mode"),
                       .pass = zero_for_null(item.at("passNumber")),
                       .relearn_step = zero_for_null(item.at("relearnStep")),
                       .attempt = item.at("attempt")};
    queue.items.push_back({item.at("itemId"), item.at("wordId"), plan});
  }
  queue.cursor = json.at("cursor");
  queue.answered = json.at("pendingAdvance");
  queue.task = word_ids_of(json.at("taskItemIds"));
  queue.completed = word_ids_of(json.at("completedTaskItemIds"));
}

}  // namespace lumaquill::services::coaching
