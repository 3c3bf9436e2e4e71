#include "platform/stand_in/game_server.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace ambrel {
namespace {

using Json = nlohmann::ordered_json;

class GameServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs side by side out of each other's folder.
    folder =
        (std::filesystem::temp_directory_path() / ("ambrel_server_" + std::to_string(::getpid()) + "_" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name()))
            .string();
    // Clears what an earlier run with the same process id may have left. The folder is not created
    // here, and the test of malformed requests relies on its absence.
    std::filesystem::remove_all(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  static Json Standard(const std::string& player, int build = 12100) {
    return {{"local_date", "2026-12-29"}, {"time_stamp", 1798502400},         {"build_number", build},
            {"player_uuid", player},      {"player_device", "pc#Linux#8000"}, {"player_platform", "android"},
            {"player_lang", "en"}};
  }
  // The profile travels as a string that holds JSON, not as a nested object, so tests can compare
  // it character for character with what the server gives back.
  static Json Upload(const std::string& player, const std::string& base, const std::string& snapshot,
                     const std::string& profile, int build = 12100) {
    Json body = Standard(player, build);
    body["base_snapshot_uuid"] = base;
    body["snapshot_uuid"] = snapshot;
    body["profile"] = profile;
    return body;
  }
  // The token is what ties a player to an identity: a second player who sends the same token is
  // sent to the first one's profile.
  static Json Auth(const std::string& player, const std::string& token) {
    Json body = Standard(player);
    body["method"] = "facebook";
    body["token"] = token;
    body["player_name"] = "Test";
    body["email"] = "";
    body["snapshot_uuid"] = "";
    body["profile"] = "{}";
    return body;
  }
  // For requests that must succeed. A wrong status is noted without stopping the test, and a body
  // that is not JSON gives a discarded value instead of a parse exception. Tests that expect
  // another status call Handle themselves.
  Json Ask(GameServer& server, const std::string& name, const Json& body) {
    ServerReply reply = server.Handle(name, body.dump());
    EXPECT_EQ(reply.status, 200) << reply.body;
    return Json::parse(reply.body, nullptr, false);
  }

  std::string folder;
};

TEST_F(GameServerTest, ConflictCarriesTheHeldCopyAndTheReuploadOnItsIdIsAccepted) {
  GameServer server(folder);
  // Nothing is held for p1 yet, so the unknown base id does not matter and the first upload is
  // taken.
  EXPECT_EQ(Ask(server, "set_player_profile", Upload("p1", "never-seen", "s1", R"({"coins":1})"))["status"], "ok");
  EXPECT_EQ(Ask(server, "set_player_profile", Upload("p1", "s1", "s2", R"({"coins":2})"))["status"], "ok");

  // The server now holds s2, so an upload built on s1 conflicts and gets s2 with its profile back.
  Json conflict = Ask(server, "set_player_profile", Upload("p1", "s1", "s3", R"({"coins":3})"));
  EXPECT_EQ(conflict["status"], "conflict");
  EXPECT_EQ(conflict["snapshot_uuid"], "s2");
  EXPECT_EQ(conflict["profile"], R"({"coins":2})");
  // The key is left out altogether while the behaviour is off, not sent as false.
  EXPECT_FALSE(conflict.contains("force_on_sync"));

  server.Behaviour().forceOnSync = true;
  EXPECT_EQ(Ask(server, "set_player_profile", Upload("p1", "s1", "s3", "{}"))["force_on_sync"], true);
  // The refused s3 was not stored, so s2 is still the base to name, and s4 takes its place.
  EXPECT_EQ(Ask(server, "set_player_profile", Upload("p1", "s2", "s4", R"({"coins":5})"))["status"], "ok");
  EXPECT_EQ(server.SnapshotOf("p1"), "s4");
}

TEST_F(GameServerTest, RefusalsNameTheirReason) {
  GameServer server(folder);
  Ask(server, "set_player_profile", Upload("p1", "", "s1", "{}", 12200));
  // The held profile came from build 12200, so an upload from 12100 is refused even though it
  // names the right base.
  Json old = Ask(server, "set_player_profile", Upload("p1", "s1", "s2", "{}", 12100));
  EXPECT_EQ(old["status"], "error");
  EXPECT_EQ(old["error_code"], "build_too_old");

  Ask(server, "auth_profile", Auth("p1", "fb-1"));
  EXPECT_EQ(Ask(server, "delete_player_profile", Standard("p1"))["status"], "ok");
  // Both the build and the base id would pass here, so the deletion is the one reason left for the
  // refusal.
  EXPECT_EQ(Ask(server, "set_player_profile", Upload("p1", "s1", "s3", "{}", 12200))["error_code"], "profile_deleted");
  // The deleted player's identity is gone: signing in again makes a new link, not a switch to it.
  EXPECT_EQ(Ask(server, "auth_profile", Auth("p2", "fb-1"))["status"], "created");
}

// A record that does not reach the disk is an error, and the server holds nothing of it: the copy before
// stays the one to build on, in this run and after a restart.
TEST_F(GameServerTest, WhatCannotBeSavedIsAnsweredWithAnErrorAndNotHeld) {
  std::filesystem::create_directories(folder);
  {
    GameServer server(folder);
    EXPECT_EQ(Ask(server, "set_player_profile", Upload("p1", "", "s1", R"({"coins":1})"))["status"], "ok");
    std::filesystem::rename(folder + "/players", folder + "/players_away");
    // With a plain file where the folder was, no record can be written below that path.
    std::ofstream(folder + "/players") << "in the way";
    ServerReply reply = server.Handle("set_player_profile", Upload("p1", "s1", "s2", R"({"coins":2})").dump());
    EXPECT_EQ(reply.status, 500);
    EXPECT_EQ(Json::parse(reply.body)["status"], "error");
    // The failed upload must not change the copy in memory either, or a client that tries again on
    // s1 would meet a conflict.
    EXPECT_EQ(server.SnapshotOf("p1"), "s1");
    EXPECT_EQ(server.Handle("delete_player_profile", Standard("p1").dump()).status, 500);
    std::filesystem::remove(folder + "/identities.json");
    // A directory under this name cannot be opened as a file, so saving the identities fails. The
    // file inside it also keeps a plain remove from clearing it.
    std::filesystem::create_directory(folder + "/identities.json._new");
    std::ofstream(folder + "/identities.json._new/x") << "in the way";
    EXPECT_EQ(server.Handle("auth_profile", Auth("p1", "fb-1").dump()).status, 500);
  }
  // Puts the disk back in order once the first server is gone, so that the restarted one reads the
  // records as they were last saved.
  std::filesystem::remove(folder + "/players");
  std::filesystem::rename(folder + "/players_away", folder + "/players");
  std::filesystem::remove_all(folder + "/identities.json._new");
  GameServer restarted(folder);
  // Finding s1 shows that neither the failed upload nor the failed deletion left a trace on disk.
  EXPECT_EQ(restarted.SnapshotOf("p1"), "s1");
  EXPECT_EQ(Ask(restarted, "set_player_profile", Upload("p1", "s1", "s2", R"({"coins":2})"))["status"], "ok");
  // "created" and not "exists": the link that could not be saved was not kept.
  EXPECT_EQ(Ask(restarted, "auth_profile", Auth("p1", "fb-1"))["status"], "created");
}

TEST_F(GameServerTest, IdentitiesLinkOnceAndSwitchOtherDevicesAcrossRestarts) {
  {
    GameServer server(folder);
    EXPECT_EQ(Ask(server, "auth_profile", Auth("p1", "fb-1"))["status"], "created");
    // The same player with the same token is already linked, so signing in again changes nothing.
    EXPECT_EQ(Ask(server, "auth_profile", Auth("p1", "fb-1"))["status"], "exists");
    Ask(server, "set_player_profile", Upload("p1", "", "s1", R"({"coins":7})"));
  }
  GameServer restarted(folder);
  // The link was read back from disk, so a new player id with a known token is told to switch to
  // p1, whose profile was kept as well.
  Json other = Ask(restarted, "auth_profile", Auth("p2", "fb-1"));
  EXPECT_EQ(other["status"], "switch");
  EXPECT_EQ(other["player_uuid"], "p1");
  EXPECT_EQ(restarted.ProfileOf("p1"), R"({"coins":7})");
}

TEST_F(GameServerTest, MalformedRequestsGetBadRequestAndChangeNothing) {
  GameServer server(folder);
  struct Case {
    const char* name;
    std::string body;
  };
  Json noBuild = Upload("p1", "", "s1", "{}");
  noBuild.erase("build_number");
  // The cases go from text that is not JSON and JSON that is not an object, through player ids
  // with slashes or 65 characters, to bodies that lack a field their request needs.
  const Case cases[] = {
      {"set_player_profile", "not json"},
      {"set_player_profile", "[1,2]"},
      {"set_player_profile", Upload("../../etc/passwd", "", "s1", "{}").dump()},
      {"set_player_profile", Upload("p1/x", "", "s1", "{}").dump()},
      {"set_player_profile", Upload(std::string(65, 'a'), "", "s1", "{}").dump()},
      {"set_player_profile", noBuild.dump()},
      {"set_player_profile", Standard("p1").dump()},
      {"auth_profile", Standard("p1").dump()},
  };
  for (const Case& c : cases) EXPECT_EQ(server.Handle(c.name, c.body).status, 400) << c.body;
  // SetUp removed the folder, so its absence shows that neither the constructor nor a refused
  // request wrote anything.
  EXPECT_FALSE(std::filesystem::exists(folder));
  // The body is well formed here, so the unknown name alone leads to 404 instead of 400.
  EXPECT_EQ(server.Handle("no_such_request", Standard("p1").dump()).status, 404);
}

TEST_F(GameServerTest, OffersVersionAndAnalyticsAnswerAsAsked) {
  GameServer server(folder);
  EXPECT_EQ(Ask(server, "special_offers_info", Standard("p1"))["offers"], Json::array());
  server.Behaviour().offers = {"starter_pack_1"};
  EXPECT_EQ(Ask(server, "special_offers_info", Standard("p1"))["offers"][0]["name"], "starter_pack_1");

  server.Behaviour().versionStatus = "old";
  server.Behaviour().versionWarning = "hard";
  Json version = Ask(server, "version_check", Standard("p1"));
  EXPECT_EQ(version["status"], "old");
  EXPECT_EQ(version["warning_type"], "hard");

  EXPECT_EQ(server.Handle("session_event", "{\"event_name\":\"start\"}").status, 200);
  // Analytics bodies are not parsed as a condition for the answer: even plain text gets 200 and is
  // kept word for word in the reports.
  EXPECT_EQ(server.Handle("level_stats", "anything").status, 200);
  EXPECT_EQ(server.Received().back(), "level_stats");
  EXPECT_EQ(server.Reports().back(), (std::pair<std::string, std::string>{"level_stats", "anything"}));

  // Told to keep nothing, as inside a player's game, it still answers everything and its lists stay.
  server.KeepRecords(false);
  std::size_t received = server.Received().size(), reports = server.Reports().size();
  EXPECT_EQ(server.Handle("level_stats", "more").status, 200);
  EXPECT_EQ(Ask(server, "version_check", Standard("p1"))["status"], "old");
  EXPECT_EQ(server.Received().size(), received);
  EXPECT_EQ(server.Reports().size(), reports);
}

TEST_F(GameServerTest, InProcessAnswersInALaterPollAndRefusesOtherHosts) {
  InProcessServer http("http://stand-in", folder);
  std::vector<HttpResponse> answers;
  HttpRequest request{"PUT", "http://stand-in/api/v1/version_check", {}, Standard("p1").dump(), 6};
  // The callbacks hold references to http and answers, so both must live until the last Poll. The
  // second request is sent from inside the first callback, while Poll is still running.
  http.Send(request, [&](HttpResponse r) {
    answers.push_back(r);
    http.Send({"PUT", "http://elsewhere/api/v1/version_check", {}, "{}", 6},
              [&](HttpResponse r) { answers.push_back(r); });
  });
  // Send itself does not call back; the answer waits for Poll.
  EXPECT_TRUE(answers.empty());
  http.Poll();
  // The request added during this Poll is left for the next one, so there is one answer and not
  // two.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].Ok());
  http.Poll();
  ASSERT_EQ(answers.size(), 2u);
  // A host other than the one given to the constructor still gets a callback, with an error in
  // place of an answer.
  EXPECT_EQ(answers[1].error, "refused");
  EXPECT_EQ(http.InFlight(), 0);
}

}  // namespace
}  // namespace ambrel
