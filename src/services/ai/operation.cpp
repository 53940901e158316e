/*
 * Answers an operation by replaying its stored result, or by running the caller's work and
 * recording what came of it. run_operation first takes a Turn, then looks for a result and only
 * then works one out, so a repeat that waited finds what the first request stored. The work
 * reaches the providers through Consultation::ask, which reserves the cost of a call, makes it and
 * settles the actual usage. Refusals travel as exceptions and pick up the receipt and the quota on
 * their way out.
 */
#include "services/ai/operation.hpp"

#include "services/ai/running_operations.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services::ai {
namespace {

/// Results hold what learners wrote and read, so they are kept only as long as a retry is likely.
constexpr std::chrono::days kResultsKept{7};

std::string fingerprint_of(const Operation& operation) {
  // The feature's name is hashed along with the request, so an id reused for another feature is a
  // conflict too.
  return sha256_hex(to_json_text(Json::array({operation.feature.name, operation.request})));
}

Json stored_result(const Context& context, const Operation& operation) {
  // Clearing comes before the lookup, so a result past its seven days counts as never stored and
  // the work runs again.
  context.db.execute("DELETE FROM ai_operations WHERE updated_at < ?1",
                     {to_iso(context.now() - kResultsKept)});
  const auto row = context.db.row(R"(
    SELECT fingerprint, result FROM ai_operations
    WHERE user_id = ?1 AND operation_id = ?2 AND result IS NOT NULL)",
                                  {context.caller.id, operation.id});
  if (row.is_null()) return nullptr;
  if (row["fingerprint"] != fingerprint_of(operation)) {
    throw Refusal(409, std::string(operation.feature.conflict_code), "这个请求编号已用于其他内容，请重试");
  }
  return row["result"];
}

/// A null result records a failure.
void record(const Context& context, const Operation& operation, const Json& result) {
  // The test for null adds 1 for a failure and 0 for a result. Two failures and then a success
  // leave the count at 2, yet failures_of reports 0 because the row now has a result. The
  // fingerprint is replaced as well, so an id that has only failed may return with a different
  // request.
  context.db.execute(
      R"(
    INSERT INTO ai_operations (user_id, operation_id, fingerprint, failures, result, updated_at)
    VALUES (?1, ?2, ?3, ?4 IS NULL, ?4, ?5)
    ON CONFLICT DO UPDATE SET fingerprint = ?3, failures = failures + (?4 IS NULL), result = ?4, updated_at = ?5)",
      {context.caller.id, operation.id, fingerprint_of(operation), result, to_iso(context.now())});
}

Json work_out(const Context& context, const Operation& operation,
              const std::function<Json(Consultation&)>& work) {
  // An attempt that a crash cut short is still counted.
  uncount(context, operation.id);
  Consultation consultation(context, operation);
  try {
    auto result = work(consultation);
    // Merged before it is recorded, so a repeat shows the provider and usage of the run that
    // produced the result.
    result.update(consultation.receipt());
    record(context, operation, result);
    return result;
  } catch (Refusal& refusal) {
    // When the caller has left, the request stays counted. Other refusals give it back, even if a
    // provider answered and the work then rejected the answer.
    if (refusal.status != kCallerLeft) uncount(context, operation.id);
    record(context, operation, nullptr);
    refusal.fields.update(consultation.receipt());
    throw;
  }
}

}  // namespace

tl::expected<std::int64_t, Refusal> Consultation::admit(const Provider& provider, const Prompt& prompt) {
  const Charge charge = {operation_.feature, operation_.id, needs_counting_, most_usage(prompt)};
  // The limits are checked and the reservation made in one write transaction, so that no other
  // writer can use up the remainder in between.
  Transaction transaction(context_.db, Transaction::Kind::write);
  if (auto refusal = broken_limit(context_, provider, charge)) return tl::unexpected(*refusal);
  const auto reservation = reserve(context_, provider, charge);
  transaction.commit();
  return reservation;
}

Completion Consultation::ask(const Prompt& prompt, const OnText& on_text) {
  // The first refusal of each kind is kept. One of the two is set when the loop runs out, because
  // require_providers never returns an empty list.
  std::optional<Refusal> limit;
  std::optional<Refusal> failure;
  for (const auto& provider : require_providers(context_)) {
    const auto reservation = admit(provider, prompt);
    if (!reservation) {
      if (!limit) limit = reservation.error();
      continue;
    }
    const auto answer = complete(provider.endpoint, prompt, on_text);
    const auto& usage = answer ? answer->usage : answer.error().usage;
    // Failed calls are settled and added up too. If one slot fails after 500 input tokens and the
    // next answers with 700, the receipt says 1200 and names the second slot.
    settle(context_, provider, *reservation, usage);
    usage_ += usage;
    provider_ = provider.id;
    model_ = provider.endpoint.model;
    if (answer) {
      // Later calls for the same operation then go out as part of a request that has already been
      // counted.
      needs_counting_ = false;
      return *answer;
    }
    // The count is left as it is here, because work_out decides by the refusal's status whether to
    // give it back.
    if (answer.error().is_final) throw answer.error().refusal;
    // The next slot's charge asks for counting again, so this attempt's count is taken back first.
    if (needs_counting_) uncount(context_, operation_.id);
    if (!failure) failure = answer.error().refusal;
  }
  // A failure may pass, so it says more than another slot's limit.
  throw failure ? *failure : *limit;
}

Json Consultation::receipt() const {
  // Cached tokens are already part of the input, so the total leaves them out: 1000 input tokens,
  // 400 of them cached, and 200 output tokens make 1200.
  return {{"provider", provider_},
          {"model", model_},
          {"usage",
           {{"input_tokens", usage_.input_tokens},
            {"cached_input_tokens", usage_.cached_input_tokens},
            {"output_tokens", usage_.output_tokens},
            {"total_tokens", usage_.input_tokens + usage_.output_tokens}}}};
}

Json run_operation(const Context& context, const Operation& operation,
                   const std::function<Json(Consultation&)>& work) {
  const RunningOperations::Turn turn(context.running, context.caller.id, operation.id);
  // A function and not a value, so that the quota is read after the work and reflects what this
  // operation did to it.
  const auto standing = [&] {
    return Json{{"feature", operation.feature.name},
                {"operation_id", operation.id},
                {"quota", read_quota(context, operation.feature)}};
  };
  try {
    auto result = stored_result(context, operation);
    if (result.is_null()) result = work_out(context, operation, work);
    result.update(standing());
    return result;
  } catch (Refusal& refusal) {
    refusal.fields.update(standing());
    throw;
  }
}

int failures_of(const Context& context, const std::string& operation_id) {
  return context.db.value(R"(
    SELECT coalesce(max(failures), 0) FROM ai_operations
    WHERE user_id = ?1 AND operation_id = ?2 AND result IS NULL)",
                          {context.caller.id, operation_id});
}

}  // namespace lumaquill::services::ai
