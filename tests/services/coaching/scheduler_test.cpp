/*
 * Replays a table of cases from a JSON file against the scheduler. Each row's `before` record
 * becomes a progress, a mark or an answer is applied to it at the row's time, and the result is
 * compared with `after`. A second test checks the option labels against the same file.
 */
#include "services/coaching/scheduler.hpp"

#include <gtest/gtest.h>

#include "services/core/files.hpp"
#include "services/lexicon/meanings.hpp"

namespace lumaquill::services::coaching {
namespace {

// The path is relative, so the tests must run from the directory that holds `tests`.
Json table() {
  return Json::parse(read_whole_file("tests/support/scheduler-cases.json").value());
}

Time time_of(const Json& text) {
  return parse_iso(text.get<std::string>()).value();
}

/// The table writes times as text, where a record has numbers.
Json as_in_a_record(const Json& expected) {
  // Only text that parses as a time becomes a number; other text, such as the name of a stage, is
  // compared as it stands.
  const auto time = expected.is_string() ? parse_iso(expected.get<std::string>()) : std::nullopt;
  return time ? Json(time->time_since_epoch().count()) : expected;
}

Json described(const std::optional<FollowUp>& follow_up) {
  if (!follow_up) return nullptr;
  const auto& [plan, gap] = *follow_up;
  Json json = {{"direction", plan.direction()}, {"attempt", plan.attempt}, {"gap", {gap.min, gap.max}}};
  // A zero means that the plan has no pass or relearning step, and the key is left out, as in the
  // table. Reading an answer does the reverse and takes a missing key as 0.
  if (plan.pass) json["passNumber"] = plan.pass;
  if (plan.relearn_step) json["relearnStep"] = plan.relearn_step;
  return json;
}

TEST(CoachingScheduler, AgreesWithThePage) {
  const auto cases = table();
  const Calendar calendar(std::chrono::minutes(cases["utcOffsetMinutes"].get<int>()));
  for (const auto& row : cases["cases"]) {
    SCOPED_TRACE(row["name"]);
    // A row may set its own time; otherwise the table's common `now` applies.
    const Scheduler scheduler(time_of(row.value("now", cases["now"])), calendar);
    auto progress = progress_from_record(row["before"]);
    if (member(row, "mark") == "paper") {
      scheduler.complete_initial_learning(progress);
    } else if (member(row, "mark") == "master") {
      Scheduler::master(progress);
    } else {
      const auto& answer = row["answer"];
      const Plan plan = {answer["mode"], answer.value("passNumber", 0), answer.value("relearnStep", 0)};
      EXPECT_EQ(described(scheduler.apply_answer(progress, plan, answer["correct"])),
                member(row, "followUp"));
    }
    // Passes the progress through its database row and back before comparing, so that a field lost
    // in storage also fails the case. Only the fields named in `after` are compared.
    const auto record = to_record(progress_from_row(to_row(progress)));
    for (const auto& [name, value] : row["after"].items())
      EXPECT_EQ(record.at(name), as_in_a_record(value)) << name;
  }
}

TEST(CoachingScheduler, LabelsOptionsAsThePageDoes) {
  const auto cases = table();
  for (const auto& row : cases["labels"])
    EXPECT_EQ(representative_meaning(row[0].get<std::string>()), row[1]);
}

}  // namespace
}  // namespace lumaquill::services::coaching
