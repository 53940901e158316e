/*
 * Serves the single route behind word coaching. run_action finds the handler by the action named
 * in the body, checks the caller's role and passes on the data object. Handlers work on
 * StudentRecords or on a loaded Session and answer with the state after the change. Requests may
 * be repeated: prepare recognises its session id, and master and paper recognise their operation
 * id, so a retry is answered without being applied twice.
 */
#include "services/coaching/coaching.hpp"

#include <limits>
#include <map>
#include <set>

#include "services/classroom/classroom.hpp"
#include "services/coaching/session.hpp"
#include "services/core/failures.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services {
namespace {

using namespace coaching;

constexpr Range kActionCharacters = {1, 40};
/// More than any book has.
constexpr Range kWordCount = {1, 20'000};
constexpr Range kElapsedMs = {0, std::numeric_limits<std::int64_t>::max()};
// Minutes east of UTC, because Calendar adds them: UTC+8 is 480.
constexpr Range kUtcOffsetMinutes = {-12 * 60, 14 * 60};

/// The study day is the teacher's, who may be in another time zone than the services.
Calendar calendar_of(const Call& call, const Fields& data) {
  if (!data.has("utcOffsetMinutes")) return Calendar::local(call.now);
  return Calendar(std::chrono::minutes(data.integer("utcOffsetMinutes", kUtcOffsetMinutes)));
}

std::chrono::milliseconds elapsed_in(const Fields& data) {
  return std::chrono::milliseconds(data.has("elapsedMs") ? data.integer("elapsedMs", kElapsedMs) : 0);
}

StudentRecords records_in(Call& call, const Fields& data) {
  const auto student_id = data.uuid("studentId");
  const auto book_id = data.uuid("bookId");
  return {call, student_id, book_id, calendar_of(call, data)};
}

Session session_in(Call& call, const Fields& data) {
  return Session::load(call, data.uuid("id"), calendar_of(call, data));
}

/// Each word once, in the order given.
WordIds words_in(const Fields& data, const StudentRecords& records) {
  auto word_ids = data.uuids("wordIds", kWordCount);
  std::set<std::string> seen;
  // From b, a, b the second b is dropped and b, a remains. The order has to survive, as prepare
  // and paper compare the list as a whole with what was stored.
  std::erase_if(word_ids, [&](const std::string& id) { return !seen.insert(id).second; });
  records.require_in_book(word_ids);
  return word_ids;
}

Refusal id_reused() {
  return {409, "OPERATION_CONFLICT", "该操作编号已用于其他内容，请重新操作"};
}

/// False when this operation was carried out before.
bool is_first_time(Call& call, const Fields& data, const StudentRecords& records, const Json& what) {
  // Operation ids are chosen by the client and count per teacher. The digest covers the student,
  // the book and the content, which tells a retry from an id that was used again for something
  // else.
  const auto operation_id = data.uuid("operationId");
  const auto digest = sha256_hex(to_json_text(Json::array({records.student_id(), records.book_id(), what})));
  const auto known = call.db.value(
      "SELECT request_sha256 FROM coaching_operations WHERE teacher_id = ?1 AND operation_id = ?2",
      {call.caller.id, operation_id});
  if (known == digest) return false;
  if (!known.is_null()) throw id_reused();
  // Recorded before the caller makes its change, so both belong in one transaction. If the record
  // outlived a failed change, the retry would be taken for done.
  call.db.execute(
      "INSERT INTO coaching_operations (teacher_id, operation_id, request_sha256) VALUES (?1, ?2, ?3)",
      {call.caller.id, operation_id, digest});
  return true;
}

Json overview(Call& call, const Fields&) {
  const auto books = call.db.rows(R"(
    SELECT id, name, code, unique_count AS count, source_version,
           json_set(metadata, '$.content_version', (SELECT content_version FROM vocab_content_status))
             AS "metadata:json"
    FROM wordbooks WHERE is_active ORDER BY sort_order, code)");
  return {{"students", coachable_students(call)}, {"books", books}};
}

Json book(Call& call, const Fields& data) {
  const auto records = records_in(call, data);
  const auto word_ids = records.book_words();
  return {{"progress", records.progress_rows(word_ids)},
          {"masteredIds", records.mastered_among(word_ids)},
          {"active", Session::unfinished(call, records)}};
}

Json get(Call& call, const Fields& data) {
  return session_in(call, data).context();
}

Json prepare(Call& call, const Fields& data) {
  const auto id = data.uuid("id");
  const auto records = records_in(call, data);
  const auto word_ids = words_in(data, records);
  // The comparison gives true for the same session, false when the id stands for other content,
  // and null when no such session exists. Null is not equal to false, so a new id passes the
  // conflict check and reaches create.
  const auto is_same = call.db.value(R"(
    SELECT (teacher_id, student_id, book_id, word_ids) = (?2, ?3, ?4, ?5) AS "same:bool"
    FROM coaching_sessions WHERE id = ?1)",
                                     {id, call.caller.id, records.student_id(), records.book_id(), word_ids});
  if (is_same == false) throw id_reused();
  if (is_same.is_null()) Session::create(call, id, records, word_ids);
  // Loads the session by the same id again, so a first request and its repetition are answered
  // alike.
  return get(call, data);
}

Json answer(Call& call, const Fields& data) {
  auto session = session_in(call, data);
  const auto question_id = data.uuid("questionId");
  const auto option_id = data.uuid("optionId");
  session.answer(question_id, option_id, elapsed_in(data));
  // Read after the answer has been applied, so the client gets the session as it now stands.
  return session.context();
}

Json detail(Call& call, const Fields& data) {
  auto session = session_in(call, data);
  session.show_detail(data.uuid("questionId"));
  return session.context();
}

Json move_on(Call& call, const Fields& data) {
  auto session = session_in(call, data);
  const auto question_id = data.uuid("questionId");
  const auto receipt_id = data.uuid("receiptId");
  session.advance(question_id, receipt_id, elapsed_in(data));
  return session.context();
}

Json master(Call& call, const Fields& data) {
  auto records = records_in(call, data);
  const auto word_id = data.uuid("wordId");
  const bool mastered = data.boolean("mastered");
  records.require_in_book({word_id});
  // The digest includes the wanted value, so setting and clearing the mark need different
  // operation ids.
  if (is_first_time(call, data, records, {{"master", word_id}, {"mastered", mastered}}))
    records.set_mastered(word_id, mastered);
  // Facts are read on a retry too. If the mark was set by one operation and cleared by a second,
  // repeating the first changes nothing and reports the word as not mastered.
  return records.facts({word_id});
}

Json paper(Call& call, const Fields& data) {
  auto records = records_in(call, data);
  const auto word_ids = words_in(data, records);
  // The list is hashed in its order: the same words in another order under the same operation id
  // are a conflict, not a retry.
  if (is_first_time(call, data, records, {{"paper", word_ids}})) records.record_learned_on_paper(word_ids);
  return records.facts(word_ids);
}

// One entry of the action table. Actions are closed to students unless their entry says otherwise,
// so a new one starts out for teachers only.
struct Action {
  Json (*run)(Call&, const Fields& data);
  bool open_to_students = false;
};

// classroom is the one entry open to students, and its handlers for starting and ending a lesson
// check the role themselves.
const std::map<std::string, Action> kActions = {
    {"overview", {overview}}, {"book", {book}},
    {"get", {get}},           {"prepare", {prepare}},
    {"answer", {answer}},     {"detail", {detail}},
    {"advance", {move_on}},   {"master", {master}},
    {"paper", {paper}},       {"classroom", {.run = classroom_action, .open_to_students = true}},
};

Response run_action(Call& call, const Fields&) {
  const auto& body = json_body(call);
  const Fields fields(body);
  const auto action = kActions.find(fields.text("action", kActionCharacters));
  if (action == kActions.end()) throw bad_request("未知的带背操作");
  if (!call.caller.teaches() && !action->second.open_to_students)
    throw forbidden("仅教师和管理员可使用单词带背");

  // Stands in when the request has no data, so overview runs without any, while other actions find
  // their required fields missing.
  const Json no_data = Json::object();
  try {
    return json_response(
        action->second.run(call, fields.has("data") ? fields.object("data") : Fields(no_data)));
  } catch (const OutOfStep& refusal) {
    // This refusal becomes a response here, so run_action returns normally. Other refusals leave
    // it as exceptions.
    return failure_response(refusal, nullptr);
  }
}

}  // namespace

void register_coaching(Registry& registry) {
  // Write access holds for the whole route, since the action is known only once the body is read.
  // Even the reading actions of classroom may close abandoned lessons.
  registry.routes.push_back({.method = "POST",
                             .path = "/functions/v1/word-coaching",
                             .access = Access::write,
                             .run = run_action,
                             .needs_client_key = true});
}

}  // namespace lumaquill::services
