/*
 * Sends requests to the account services as members of a fixed cast and checks the answers, the
 * database and the files on disk. It covers profile changes, legal consent, links between teachers
 * and students, and the deletion of accounts. In the teaching tests an invitation goes from invite
 * through relationships to respond, and sees then tells whether the link has taken effect. Time
 * moves when a test advances the clock.
 */
#include "services/auth/email_change.hpp"
#include "services/core/files.hpp"
#include "services/storage/storage.hpp"
#include "services/support/fixture.hpp"

namespace lumaquill::services {
namespace {

using enum Who;
using namespace std::chrono_literals;

class Accounts : public ServicesTest {
 protected:
  int patch_profile(Who by, Who whose, const Json& changes) {
    return send(by, "PATCH", "/rest/v1/profiles?id=eq." + id(whose), changes).status;
  }

  // Keeps the data of the rows of one kind, in the order the services gave them. With no such row
  // the result is an empty array, on which at(0) throws and fails the test.
  Json relationships(Who who, const char* kind) {
    auto found = Json::array();
    for (const auto& row : rpc(who, "get_teaching_relationship_rows").json) {
      if (row["kind"] == kind) found.push_back(row["data"]);
    }
    return found;
  }

  Reply invite(Who teacher, const std::string& email) {
    return rpc(teacher, "invite_student", {{"p_email", email}});
  }

  int respond(Who who, const Json& invitation, bool accept) {
    return rpc(who, "respond_to_teacher_invitation",
               {{"p_invitation_id", invitation["id"]}, {"p_accept", accept}})
        .status;
  }

  // Judges by the list that comes back: a profile hidden from the viewer is one that the filter on
  // its id does not find.
  bool sees(Who viewer, Who whom) { return !get(viewer, "/rest/v1/profiles?id=eq." + id(whom)).json.empty(); }

  Reply delete_self(Who who, const char* password = kCastPassword) {
    return send(who, "POST", "/functions/v1/account-management",
                {{"action", "delete_account"}, {"password", password}});
  }

  // The cast shares one password, so the default is right for the administrator and the target
  // alike; tests of refusals pass another.
  Reply delete_as_admin(Who whom, const char* password = kCastPassword) {
    return send(admin, "POST", "/functions/v1/account-management",
                {{"action", "admin_delete_account"}, {"target_user_id", id(whom)}, {"password", password}});
  }

  const Environment& environment() { return services().environment(); }
};

TEST_F(Accounts, ProfileChangesAreChecked) {
  std::string thirty;
  // Each feather takes four bytes in UTF-8, so thirty make 120. That they pass with a space at
  // either end, while one more letter is refused, shows that the limit counts characters after
  // trimming.
  for (int index = 0; index < 30; ++index) thirty += "🪶";
  const std::string avatars = "https://services.test/storage/v1/object/public/avatars/";
  const std::vector<std::pair<Json, int>> cases = {
      {{{"display_name", " " + thirty + " "}}, 204},
      {{{"display_name", thirty + "x"}}, 400},
      {{{"display_name", "  "}}, 400},
      {{{"avatar_url", avatars + "{owner}/avatar.jpg?v=1"}}, 204},
      {{{"avatar_url", avatars + "{admin}/avatar.jpg"}}, 400},
      {{{"avatar_url", "javascript:" + avatars + "{owner}/avatar.jpg"}}, 400},
      {{{"role", "emperor"}}, 400},
  };
  // The administrator sends these changes, yet a photo in the administrator's folder is refused:
  // the folder must belong to the profile being changed, not to the caller.
  for (const auto& [changes, status] : cases)
    EXPECT_EQ(patch_profile(admin, owner, changes), status) << changes;
}

TEST_F(Accounts, APhotoIsOnlyTheAccountsOwnUploadHere) {
  // The port has to be set first, because the local addresses below are accepted with 4443 and
  // refused with 9999.
  services().listening_on(4443);
  const std::string path = "/storage/v1/object/public/avatars/{owner}/avatar.jpg";
  const std::vector<std::pair<std::string, int>> cases = {
      {"https://services.test" + path, 204},
      {"https://SERVICES.test" + path + "?v=1767000000000", 204},
      {"https://127.0.0.1:4443" + path, 204},
      {"https://localhost:4443" + path + "?v=1", 204},
      // A server that tells a student when, and from where, a teacher looks.
      {"https://tracker.example" + path, 400},
      {"https://services.test.tracker.example" + path, 400},
      {"https://services.test@tracker.example" + path, 400},
      {"https://services.test:8443" + path, 400},
      {"https://localhost:9999" + path, 400},
      {"http://services.test" + path, 400},
      {"https://services.test" + path + "?v=1&from=profile", 400},
      {"https://services.test" + path + "#x", 400},
      {"https://services.test" + path + "/../../../other", 400},
  };
  for (const auto& [url, status] : cases)
    EXPECT_EQ(patch_profile(owner, owner, {{"avatar_url", url}}), status) << url;
}

TEST_F(Accounts, TheFirstConsentToAVersionIsKept) {
  const auto accept = [&](const char* version, bool cross_border) {
    return rpc(
        owner, "accept_legal_terms",
        {{"p_terms_version", version}, {"p_privacy_version", "1"}, {"p_cross_border_consent", cross_border}});
  };
  EXPECT_EQ(accept("1", false).status, 400);
  const auto first = accept("1", true).json["accepted_at"];
  // Without this hour a consent recorded afresh would carry the same time as the first, and the
  // next check could not tell them apart.
  advance(1h);
  EXPECT_EQ(accept("1", true).json["accepted_at"], first);
  EXPECT_EQ(accept("2", true).json["accepted_at"], to_iso(now()));
}

TEST_F(Accounts, OnlyTheStudentsYesLinksATeacher) {
  // This first answer is the yardstick: the same words must come back for an address asked twice,
  // an administrator's and one without an account, so they do not tell a teacher who is
  // registered.
  const auto answer = invite(other_teacher, email_of(other_user)).body;
  for (const auto& email : {email_of(other_user), email_of(admin), std::string("stranger@example.com")}) {
    EXPECT_EQ(invite(other_teacher, email).body, answer);
  }
  // Four invitations were sent, but other_user's address was asked twice, which leaves three rows.
  EXPECT_EQ(count("teacher_invitations"), 3);
  EXPECT_TRUE(relationships(admin, "invitation").empty()) << "one who teaches is not made a student";
  EXPECT_EQ(respond(other_user, relationships(other_user, "invitation").at(0), false), 200);
  EXPECT_TRUE(relationships(other_user, "invitation").empty());

  invite(other_teacher, email_of(other_user));
  const auto invitation = relationships(other_user, "invitation").at(0);
  EXPECT_EQ(invitation["teacher_name"], "other_teacher");
  // Neither the teacher who sent it nor an administrator can accept for the student. The real
  // answer comes afterwards and shows that these attempts left the invitation usable.
  for (const auto who : {owner, other_teacher, admin}) EXPECT_EQ(respond(who, invitation, true), 404);
  EXPECT_FALSE(sees(other_teacher, other_user));
  EXPECT_EQ(respond(other_user, invitation, true), 200);
  EXPECT_TRUE(sees(other_teacher, other_user));
  EXPECT_EQ(relationships(other_teacher, "student").at(0)["email"], email_of(other_user));
}

TEST_F(Accounts, AnInvitationWaitsForALearnerWhoRegistersAloneAndMakesThemAStudent) {
  const auto address = "late@example.com";
  EXPECT_EQ(invite(other_teacher, " Late@Example.com ").status, 200);
  // The address above was trimmed and put in lower case, so this one is the same and adds no
  // second invitation.
  EXPECT_EQ(invite(other_teacher, address).status, 200);
  const auto sent = relationships(other_teacher, "invitation");
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0]["email"], address);
  EXPECT_EQ(invite(other_teacher, email_of(other_teacher)).status, 400);

  const auto session =
      send(nobody, "POST", "/auth/v1/signup", {{"email", address}, {"password", "plum blossom"}}).json;
  // The learner is not one of the cast, so their requests go out as nobody, with the token from
  // sign-up in the header.
  const Headers bearer = {{"authorization", "Bearer " + session["access_token"].get<std::string>()}};
  const auto as_learner = [&](const std::string& rpc_name, const Json& arguments) {
    return send(nobody, "POST", "/rest/v1/rpc/" + rpc_name, arguments, bearer).json;
  };
  const auto rows = as_learner("get_teaching_relationship_rows", Json::object());
  // The learner's own row comes first, still with the plain role, and the waiting invitation
  // second; the indexes below depend on that order.
  ASSERT_EQ(rows.size(), 2) << rows;
  EXPECT_EQ(rows[0]["data"]["role"], "user");
  const auto invitation = rows[1]["data"];
  EXPECT_EQ(invitation["teacher_name"], "other_teacher");

  as_learner("respond_to_teacher_invitation", {{"p_invitation_id", invitation["id"]}, {"p_accept", true}});
  const auto learner_id = session["user"]["id"].get<std::string>();
  EXPECT_EQ(db().value("SELECT role FROM profiles WHERE id = ?1", {learner_id}), "student");
  const auto students = relationships(other_teacher, "student");
  ASSERT_EQ(students.size(), 1);
  EXPECT_EQ(students[0]["id"], learner_id);
  EXPECT_TRUE(relationships(other_teacher, "invitation").empty());
  EXPECT_EQ(invite(other_teacher, address).status, 200);
  EXPECT_TRUE(relationships(other_teacher, "invitation").empty())
      << "a student of theirs is not invited again";
}

TEST_F(Accounts, ATeacherLeavesOnlySoManyInvitationsOpen) {
  sql(R"(
    WITH RECURSIVE numbers (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM numbers WHERE n < 200)
    INSERT INTO teacher_invitations SELECT 'i' || n, '{other_teacher}', 'a' || n || '@example.com', ''
      FROM numbers)");
  EXPECT_EQ(invite(other_teacher, "a7@example.com").status, 200) << "an address asked again is no more";
  EXPECT_EQ(invite(other_teacher, "late@example.com").status, 409);
  EXPECT_EQ(invite(linked_teacher, "late@example.com").status, 200);
}

TEST_F(Accounts, AStudentLeavesOneTeacherBeforeTakingAnother) {
  invite(other_teacher, email_of(owner));
  const auto invitation = relationships(owner, "invitation").at(0);
  // The owner starts out linked to linked_teacher, so accepting fails. The invitation stays open,
  // and the same one succeeds once the student has left that teacher.
  EXPECT_EQ(respond(owner, invitation, true), 409);
  EXPECT_EQ(rpc(owner, "unlink_teacher_student", {{"p_student_id", "{owner}"}}).status, 200);
  EXPECT_FALSE(sees(linked_teacher, owner));
  EXPECT_EQ(respond(owner, invitation, true), 200);
}

TEST_F(Accounts, ALinkIsSuspendedWhileEitherRoleIsWrong) {
  // Each round spoils one side's role and puts it back, so the second begins with a working link.
  // The link is marked as suspended, not deleted, and restoring the role is enough to revive it.
  for (const auto& [who, role] : {std::pair(linked_teacher, "teacher"), std::pair(owner, "student")}) {
    EXPECT_EQ(patch_profile(admin, who, {{"role", "user"}}), 204);
    EXPECT_FALSE(sees(linked_teacher, owner));
    EXPECT_EQ(relationships(owner, "teacher").at(0)["suspended"], true);
    EXPECT_EQ(upsert(admin, "teacher_student_assignments",
                     {{"student_id", "{owner}"}, {"teacher_id", "{linked_teacher}"}})
                  .status,
              400);

    EXPECT_EQ(patch_profile(admin, who, {{"role", role}}), 204);
    EXPECT_TRUE(sees(linked_teacher, owner));
    EXPECT_EQ(relationships(owner, "teacher").at(0)["suspended"], false);
  }
}

TEST_F(Accounts, DeletionNeedsThePasswordAndLeavesNothing) {
  send_bytes(owner, "POST", "/storage/v1/object/avatars/{owner}/avatar.jpg", "\xff\xd8\xff",
             {{"content-type", "image/jpeg"}});
  // Asking for a new address puts a mail in the outbox. With the photo and the invitation, it is a
  // trace that the deletion has to find in a place of its own.
  send(owner, "PUT", "/auth/v1/user", {{"email", "new@example.com"}});
  invite(other_teacher, email_of(owner));
  ASSERT_EQ(count("teacher_invitations WHERE email = '" + email_of(owner) + "'"), 1);
  const std::array files = {avatar_directory(environment(), id(owner)),
                            outbox_file(environment(), id(owner))};

  // A refusal must come before anything is removed, which is why the files are looked for again
  // after these three.
  EXPECT_EQ(delete_self(owner, "wrong").status, 403);
  EXPECT_EQ(delete_as_admin(owner, "wrong").status, 403);
  EXPECT_EQ(delete_as_admin(admin).status, 400);
  for (const auto& file : files) EXPECT_TRUE(exists(file));

  EXPECT_EQ(delete_self(owner).json["deleted"], true);
  EXPECT_EQ(get(owner, "/auth/v1/user").json["code"], "session_not_found");
  EXPECT_EQ(delete_as_admin(owner).status, 404);
  for (const auto& file : files) EXPECT_FALSE(exists(file));
  // Asks the database itself for its tables, so one added later is searched too without a change
  // here. Each is dumped as text and must hold neither the id nor the address.
  for (const auto& table : db().rows("SELECT name FROM sqlite_schema WHERE type = 'table'")) {
    const auto rows = db().rows("SELECT * FROM " + table["name"].get<std::string>());
    EXPECT_THAT(rows.dump(), Not(::testing::HasSubstr(id(owner)))) << table;
    EXPECT_THAT(rows.dump(), Not(::testing::HasSubstr(email_of(owner)))) << table;
  }
}

TEST_F(Accounts, GuessingThePasswordForADeletionIsThrottled) {
  // Ten wrong passwords use up the attempts, after which even the right one gets 429.
  for (int attempt = 0; attempt < 10; ++attempt) delete_self(owner, "guess");
  EXPECT_EQ(delete_self(owner).status, 429);
}

TEST_F(Accounts, AnAdministratorResumesADeletionWhoseFilesStayed) {
  // A directory with something in it cannot be removed as a file, whoever runs the test.
  const auto obstacle = outbox_file(environment(), id(owner)) / "obstacle";
  make_private_directory(obstacle);
  // The obstacle makes the removal of the files fail, and the account then stays on the
  // administrators' list of unfinished deletions.
  const auto unfinished = delete_as_admin(owner);
  EXPECT_EQ(unfinished.status, 500);
  EXPECT_EQ(unfinished.json["deletion_pending"], true);
  EXPECT_EQ(rpc(admin, "admin_list_account_deletions").json.at(0)["user_id"], id(owner));

  std::filesystem::remove(obstacle);
  // Repeating the same request finishes the work; it does not answer 404, as it would for an
  // account whose deletion was complete.
  EXPECT_EQ(delete_as_admin(owner).json, (Json{{"deleted", true}, {"user_id", id(owner)}}));
  EXPECT_EQ(rpc(admin, "admin_list_account_deletions").json, Json::array());
}

}  // namespace
}  // namespace lumaquill::services
