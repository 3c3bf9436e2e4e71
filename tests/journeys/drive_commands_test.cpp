#include <nlohmann/json.hpp>

#include <regex>

#include "commands.h"
#include "journey.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

using Json = nlohmann::ordered_json;
using DriveCommands = Journey;

Json Ask(Harness& game, const std::string& line) {
  auto answer = AnswerCommand(game, line);
  if (!answer) return nullptr;
  EXPECT_EQ(answer->find('\n'), std::string::npos) << *answer;
  return Json::parse(*answer);
}

TEST_F(DriveCommands, AWrongLineIsRefusedAndTheRunGoesOn) {
  const std::vector<std::string> wrong = {
      "wait",
      "wait -1",
      "wait nan",
      "wait inf",
      "wait 1s",
      "until play_btn",
      "until play_btn nan",
      "tap",
      "tap 1",
      "tap 1 2 3",
      "drag 0 0 1 1",
      "key",
      "key frobnicate",
      "type",
      "clock nan",
      "shot",
      "tap nowhere_at_all",
      "frobnicate",
      "\xff\xfe",
      "challenge",
      "challenge nowhere",
      "challenge normal",
      "magnet",
      "magnet now",
      "ad",
      "ad maybe",
      "ad watched twice",
  };
  double before = game->clock().UnixNow();
  for (const auto& line : wrong) {
    Json answer = Ask(*game, line);
    EXPECT_EQ(answer["ok"], false) << line;
    EXPECT_TRUE(answer["error"].is_string() && !answer["error"].get<std::string>().empty()) << line;
  }
  EXPECT_EQ(game->clock().UnixNow(), before);
  EXPECT_EQ(Ask(*game, "   "), nullptr);
  EXPECT_EQ(Ask(*game, "wait 0.5"), Json({{"ok", true}}));
  EXPECT_NEAR(game->clock().UnixNow() - before, 0.5, 1e-3);
}

TEST_F(DriveCommands, TheScreenListsScenesTextsAndButtonsInShortNumbers) {
  ASSERT_EQ(Ask(*game, "until button_agree_and_play 5")["ok"], true);
  auto line = *AnswerCommand(*game, "screen");
  Json screen = Json::parse(line);
  EXPECT_EQ(screen["ok"], true);
  EXPECT_TRUE(screen["scenes"].is_array() && !screen["scenes"].empty());
  ASSERT_FALSE(screen["texts"].empty());
  for (const auto& text : screen["texts"])
    for (const char* key : {"path", "text", "x", "y"}) EXPECT_TRUE(text.contains(key)) << text.dump();
  bool listed = false;
  for (const auto& button : screen["buttons"]) {
    EXPECT_EQ(button.size(), 3u) << button.dump();
    listed |= button["path"].get<std::string>().ends_with("button_agree_and_play");
  }
  EXPECT_TRUE(listed) << line;
  // A float widened to double reads 0.699999988079071 where 0.7 was meant.
  EXPECT_FALSE(std::regex_search(line, std::regex("[0-9]{11,}"))) << line;
}

// The start-up screen colours the player's id; the listing gives it as it reads.
TEST_F(DriveCommands, TextsReadWithoutTheirTags) {
  ASSERT_EQ(Ask(*game, "until button_agree_and_play 5")["ok"], true);
  Ask(*game, "tap button_agree_and_play");
  ASSERT_EQ(Ask(*game, "until connect_group/play_btn 10")["ok"], true);
  bool idShown = false;
  Json screen = Ask(*game, "screen");
  for (const auto& text : screen["texts"]) {
    auto shown = text["text"].get<std::string>();
    EXPECT_EQ(shown.find('<'), std::string::npos) << shown;
    idShown |= shown.starts_with("Player ID: ");
  }
  EXPECT_TRUE(idShown);
}

bool TableInPlay() { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }

// A magnet comes only with a booster, and a challenge level only from its board: the driver reaches both.
TEST_F(DriveCommands, TheDeckTopTurnsIntoAMagnetAndAChallengeLevelOpens) {
  Tap("button_agree_and_play");
  Tap("connect_group/play_btn");
  ASSERT_TRUE(game->WaitFor(TableInPlay, 10));
  EXPECT_EQ(Ask(*game, "magnet")["ok"], true);
  auto deck = FindTableProbe()->ProbeDeck();
  ASSERT_FALSE(deck.empty());
  EXPECT_EQ(deck.back().rank, 0);
  EXPECT_EQ(deck.back().covered, 0) << "a magnet lies face up in the deck";

  EXPECT_EQ(Ask(*game, "challenge paris")["ok"], true);
  EXPECT_TRUE(game->WaitFor([this] { return Shows("challenge_panel") && FindTableProbe(); }, 10));
}

}  // namespace
}  // namespace ambrel
