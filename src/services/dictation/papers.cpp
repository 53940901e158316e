/*
 * Creates dictation papers and manages them until they are revoked or deleted. Creating writes the
 * paper's row, its answer policy, its numbered items and an access token, in that order, since the
 * later steps use the paper's id. The other RPCs first load the paper through `own_paper`, which
 * doubles as their permission check. When answers open is held in three columns that
 * `apply_policy` sets together, while `standing_of` works out whether the paper still counts as
 * active.
 */
#include "services/dictation/papers.hpp"

#include "services/wordbooks/books.hpp"
#include "services/wordbooks/wordbooks.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services::dictation {
namespace {

using wordbooks::visible_text;

constexpr Range kTitleCharacters = {1, 160};
constexpr Range kTextCharacters = {1, 1000};
constexpr std::size_t kTokenBytes = 32;
// A full paper of 500 items with three texts of 1000 characters has 1.5 million characters. At up
// to 4 bytes each in UTF-8 that is 6 MB, which leaves over 2 MB for ids and JSON syntax.
constexpr std::size_t kLargestPaperBytes = 8 << 20;

// A missing argument becomes the empty text, which sorts before any time, so it is refused with
// the same complaint as a past one. The present moment itself is refused too.
Json future_time(const Call& call, const Fields& arguments, std::string_view name, const char* complaint) {
  auto time = arguments.has(name) ? arguments.time(name) : "";
  if (time <= call.now_iso()) throw bad_request(complaint);
  return time;
}

// Writes all three columns each time, so nothing of the former policy lingers: going from
// `scheduled` to `manual` sets `scheduled_open_at` back to null. A caller who does not teach may
// only choose `immediate`.
Json apply_policy(Call& call, const Json& paper_id, const Fields& arguments) {
  const auto policy = arguments.one_of("p_answer_policy", {"immediate", "scheduled", "manual"});
  if (policy != "immediate" && !call.caller.teaches()) throw forbidden("当前账号不能设置此答案开放方式");
  const auto scheduled = policy == "scheduled"
                             ? future_time(call, arguments, "p_scheduled_open_at", "请选择未来的答案开放时间")
                             : Json();
  const auto opened = policy == "immediate" ? Json(call.now_iso()) : Json();
  return call.db.row(R"(
    UPDATE dictation_papers SET answer_policy = ?2, scheduled_open_at = ?3, opened_at = ?4
    WHERE id = ?1 RETURNING *)",
                     {paper_id, policy, scheduled, opened});
}

/// An entry of a book that the caller or one of their students owns, was assigned or has studied.
bool may_use_entry(Call& call, const std::string& entry_id) {
  // Gathers the owner of the entry's book, the students it is assigned to and the users with
  // progress on the entry itself. UNION drops repeats, so a person found in two ways is checked
  // once.
  const auto learners = call.db.rows(R"(
    WITH entry AS (SELECT wordbook_id FROM user_vocabulary_entries WHERE id = ?1)
    SELECT owner_id AS id FROM user_wordbooks WHERE id IN entry
    UNION SELECT student_id FROM user_wordbook_assignments WHERE wordbook_id IN entry
    UNION SELECT user_id FROM user_unmatched_word_progress WHERE user_entry_id = ?1)",
                                     {entry_id});
  for (const auto& learner : learners) {
    if (is_owner_or_supervisor(call, learner["id"].get<std::string>())) return true;
  }
  return false;
}

void add_item(Call& call, const std::string& paper_id, int number, const Fields& item) {
  const bool is_word = item.has("word_id");
  // The two flags are equal when both ids are given and also when neither is, so one test refuses
  // both cases.
  if (is_word == item.has("user_entry_id")) throw bad_request("An item names one word or one entry");
  const auto id = item.uuid(is_word ? "word_id" : "user_entry_id");
  // A word only has to exist, but an entry must also be within the caller's reach. Both failures
  // give the same message, which does not tell whether a refused entry exists.
  if (is_word ? !call.db.exists("SELECT 1 FROM words WHERE id = ?1", {id}) : !may_use_entry(call, id)) {
    throw bad_request(fmt::format("第 {} 项的词条不存在或已被删除", number));
  }
  const auto prompt = visible_text(item, "prompt_text", kTextCharacters);
  const auto answer = visible_text(item, "answer_text", kTextCharacters);
  const auto meaning = visible_text(item, "meaning_snapshot", kTextCharacters);
  call.db.execute("INSERT INTO dictation_paper_items VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                  {random_uuid(), paper_id, number, is_word ? Json(id) : Json(), is_word ? Json() : Json(id),
                   prompt, answer, meaning});
}

Json source_revision(Call& call, const Fields& arguments) {
  // A paper without a source book is allowed. `standing_of` then finds no archived book for it, so
  // it can only be active or revoked.
  if (!arguments.has("p_source_revision_id")) return nullptr;
  auto id = arguments.uuid("p_source_revision_id");
  if (!owner_of_readable_revision(call, id)) throw not_found("未找到这本词书");
  return id;
}

std::string issue_token(Call& call, const std::string& paper_id, const Fields& arguments) {
  const auto expires = arguments.has("p_token_expires_at")
                           ? future_time(call, arguments, "p_token_expires_at", "二维码有效期必须晚于现在")
                           : Json();
  // 32 random bytes give a token of 64 hex digits. Only its SHA-256 is stored, so the token cannot
  // be read back from the table later: the reply to the creating call has to deliver it.
  auto token = to_hex(random_bytes(kTokenBytes));
  call.db.execute("INSERT INTO dictation_access_tokens VALUES (?1, ?2, ?3)",
                  {sha256_hex(token), paper_id, expires});
  return token;
}

Json create_dictation_package(Call& call, const Fields& arguments) {
  const auto title = visible_text(arguments, "p_title", kTitleCharacters);
  const auto direction = arguments.one_of("p_direction", {"en_to_zh", "zh_to_en"});
  const auto items = arguments.objects("p_items", kItemsPerPaper);
  const auto revision_id = source_revision(call, arguments);

  const auto paper_id = random_uuid();
  // The policy columns are left out here and filled by the UPDATE in `apply_policy`, which would
  // match no row if it ran before this insert.
  call.db.execute(R"(
    INSERT INTO dictation_papers (id, owner_id, source_revision_id, title, direction, item_count, created_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7))",
                  {paper_id, call.caller.id, revision_id, title, direction, items.size(), call.now_iso()});
  apply_policy(call, paper_id, arguments);
  // Items are numbered from 1 in the order given, and the same number names the item in an error
  // message.
  int number = 0;
  for (const auto& item : items) add_item(call, paper_id, ++number, item);
  const auto token = issue_token(call, paper_id, arguments);
  return {{"paper_id", paper_id}, {"access_token", token}, {"created_at", call.now_iso()}};
}

/// Answers that have been seen cannot be taken back.
Json set_dictation_answer_policy(Call& call, const Fields& arguments) {
  auto paper = own_paper(call, arguments);
  if (!answers_are_open(call, paper)) return apply_policy(call, paper["id"], arguments);
  // Open answers already satisfy `immediate`, so that request returns the paper without writing.
  // The other policies would hide the answers again and are refused.
  if (member(arguments.json(), "p_answer_policy") == "immediate") return paper;
  throw Refusal(409, "ANSWERS_ALREADY_OPEN", "答案已开放，不能再修改开放方式");
}

Json open_dictation_answers(Call& call, const Fields& arguments) {
  const auto paper = own_paper(call, arguments);
  // `coalesce` keeps the first opening time, so calling this again does not move it.
  return call.db.row(
      "UPDATE dictation_papers SET opened_at = coalesce(opened_at, ?2) WHERE id = ?1 RETURNING *",
      {paper["id"], call.now_iso()});
}

/// A paper whose code is withdrawn is done with: its assignments and assessments stay to be read.
Json revoke_dictation_access_token(Call& call, const Fields& arguments) {
  const auto paper = own_paper(call, arguments);
  // The count is of deleted tokens, expired ones included. A second call succeeds with a count of
  // 0.
  const auto count =
      call.db.execute("DELETE FROM dictation_access_tokens WHERE paper_id = ?1", {paper["id"]});
  call.db.execute("UPDATE dictation_papers SET status = 'revoked' WHERE id = ?1", {paper["id"]});
  return {{"paper_id", paper["id"]}, {"revoked_count", count}};
}

Json delete_dictation_paper(Call& call, const Fields& arguments) {
  const auto paper = own_paper(call, arguments);
  // Unlike revoking, this removes the row itself, so a second call ends in the 404 of `own_paper`.
  call.db.execute("DELETE FROM dictation_papers WHERE id = ?1", {paper["id"]});
  return {{"paper_id", paper["id"]}, {"deleted", true}};
}

}  // namespace

// The owner is part of the query, so someone else's paper looks the same as one that does not
// exist.
Json own_paper(Call& call, const Fields& arguments) {
  auto paper = call.db.row("SELECT * FROM dictation_papers WHERE id = ?1 AND owner_id = ?2",
                           {arguments.uuid("p_paper_id"), call.caller.id});
  if (paper.is_null()) throw not_found("未找到这份试卷");
  return paper;
}

std::string standing_of(Call& call, const Json& paper) {
  // The stored status goes first: a revoked paper stays `revoked` even while its book is archived.
  if (paper["status"] != "active") return paper["status"];
  // A book can be taken out of the archive, and its papers then stand again.
  const bool archived = call.db.exists(R"(
    SELECT 1 FROM user_wordbook_revisions AS revision JOIN user_wordbooks AS book ON book.id = wordbook_id
     WHERE revision.id = ?1 AND archived_at IS NOT NULL)",
                                       {paper["source_revision_id"]});
  return archived ? "archived" : "active";
}

void register_papers(Registry& registry) {
  // Students can read a paper only while they hold an assignment of it that is not cancelled, so
  // cancelling takes this access away at once.
  registry.tables.push_back({
      .name = "dictation_papers",
      .key = {"id"},
      .columns = {"id", "title", "direction", "answer_policy", "scheduled_open_at", "opened_at", "status",
                  "item_count", "source_revision_id", "created_at"},
      .read = rule::any_of({rule::owner("owner_id"), R"(id IN (SELECT paper_id FROM dictation_assignments
                                                     WHERE student_id = :caller AND status <> 'cancelled'))"}),
  });
  auto& rpcs = registry.rpcs;
  rpcs.push_back({"create_dictation_package", Access::write, create_dictation_package, Audience::signed_in,
                  kLargestPaperBytes});
  rpcs.push_back({"set_dictation_answer_policy", Access::write, set_dictation_answer_policy});
  rpcs.push_back({"open_dictation_answers", Access::write, open_dictation_answers});
  rpcs.push_back({"revoke_dictation_access_token", Access::write, revoke_dictation_access_token});
  rpcs.push_back({"delete_dictation_paper", Access::write, delete_dictation_paper});
}

}  // namespace lumaquill::services::dictation
