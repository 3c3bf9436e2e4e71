/*
 * Sends the driver's text commands to a running game and checks both the one-line JSON answers and
 * what the commands do. Ask is the common path: it passes a line on, insists on a single line of
 * output and parses it. The tests then compare the answer with the game's own state, read through
 * the table probe, the scene objects, the clock or a component that watches the input. Most of
 * them first bring the game to the screen that a command needs.
 */
#include <imgui.h>
#include <nlohmann/json.hpp>

#include <regex>

#include "commands.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/text_renderer.h"
#include "game/application.h"
#include "journey.h"
#include "table/card.h"
#include "table/solitaire_controller.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

using Json = nlohmann::ordered_json;
using DriveCommands = Journey;

// A line that gets no answer comes back as JSON null, which compares equal to nullptr. A line
// break within an answer fails the test, but parsing still goes on.
Json Ask(Harness& game, const std::string& line) {
  auto answer = AnswerCommand(game, line);
  if (!answer) return nullptr;
  EXPECT_EQ(answer->find('\n'), std::string::npos) << *answer;
  return Json::parse(*answer);
}

TEST_F(DriveCommands, AWrongLineIsRefusedAndTheRunGoesOn) {
  // Besides missing and surplus arguments the list has numbers that are not finite, a number with
  // a unit stuck to it, and bytes that are not valid UTF-8. Even for those the refusal must parse
  // as JSON.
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
      "key shift+",
      "key ctrl+frobnicate",
      "wheel",
      "wheel up",
      "wheel nan",
      "tap 1 2 left",
      "tap 1 2 right 3",
      "tap x y right",
      "debug no such button",
  };
  double before = game->clock().UnixNow();
  for (const auto& line : wrong) {
    Json answer = Ask(*game, line);
    EXPECT_EQ(answer["ok"], false) << line;
    EXPECT_TRUE(answer["error"].is_string() && !answer["error"].get<std::string>().empty()) << line;
  }
  // Compared exactly: a refused command may not let any game time pass.
  EXPECT_EQ(game->clock().UnixNow(), before);
  EXPECT_EQ(Ask(*game, "   "), nullptr);
  EXPECT_EQ(Ask(*game, "wait 0.5"), Json({{"ok", true}}));
  EXPECT_NEAR(game->clock().UnixNow() - before, 0.5, 1e-3);
}

TEST_F(DriveCommands, TheScreenListsScenesTextsAndButtonsInShortNumbers) {
  ASSERT_EQ(Ask(*game, "until button_agree_and_play 5")["ok"], true);
  // The raw line is kept beside the parsed form, because the check for overlong digits needs the
  // numbers as they were written.
  auto line = *AnswerCommand(*game, "screen");
  Json screen = Json::parse(line);
  EXPECT_EQ(screen["ok"], true);
  EXPECT_TRUE(screen["scenes"].is_array() && !screen["scenes"].empty());
  ASSERT_FALSE(screen["texts"].empty());
  for (const auto& text : screen["texts"])
    for (const char* key : {"path", "text", "x", "y", "px"}) EXPECT_TRUE(text.contains(key)) << text.dump();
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

// A text's size is given in pixels of the window, as it is drawn: through the scale of what holds it, at
// the screen's own pixels a unit, and after it has shrunk to fit its box.
TEST_F(DriveCommands, EachTextGivesItsSizeInPixelsAsDrawn) {
  // Asks for a new listing on each call, so it sees the text as last drawn. The first path with
  // this ending wins; if there is none, the test is marked failed and 0 is returned.
  auto pixels = [&](const std::string& tail) {
    Json screen = Ask(*game, "screen");
    for (const auto& text : screen["texts"])
      if (text["path"].get<std::string>().ends_with(tail)) return text["px"].get<double>();
    ADD_FAILURE() << "no text " << tail;
    return 0.0;
  };
  constexpr const char* kLabel = "button_agree_and_play/label";
  ASSERT_EQ(Ask(*game, "until button_agree_and_play 5")["ok"], true);
  const double authored = game->FindActive(kLabel)->Get<TextRenderer>()->size * 100;
  EXPECT_NEAR(pixels(kLabel), authored, 0.5) << "100 pixels a unit at 1920x1080, nothing shrunk";
  game->FindActive(kLabel)->Get<TextRenderer>()->SetText("Agree, and play on and on and on and on and on");
  // The new text needs frames to be laid out and drawn before its shrunk size can be read.
  game->Wait(0.1);
  double shrunk = pixels(kLabel);
  EXPECT_GT(shrunk, 0);
  EXPECT_LT(shrunk, authored * 0.8) << "a long line shrinks to its box";
  Quit();
  // Only the width changes: 1440 by 1080 is 4:3. The relaunch also brings back the label's own
  // short text, so the size read in the first run serves again.
  launch.width = 1440;
  Launch();
  ASSERT_EQ(Ask(*game, "until button_agree_and_play 5")["ok"], true);
  // With an authored size of 40 pixels, for example, 40 * 0.75 * 1.3 gives 39.
  EXPECT_NEAR(pixels(kLabel), authored * 0.75 * 1.3, 0.5) << "75 pixels a unit at 4:3, in a window a third bigger";
}

// False while no table exists, so it can be polled from before the level scene has loaded.
bool TableInPlay() { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }

// A magnet comes only with a booster, and a challenge level only from its board: the driver reaches both.
TEST_F(DriveCommands, TheDeckTopTurnsIntoAMagnetAndAChallengeLevelOpens) {
  Tap("button_agree_and_play");
  Tap("connect_group/play_btn");
  ASSERT_TRUE(game->WaitFor(TableInPlay, 10));
  EXPECT_EQ(Ask(*game, "magnet")["ok"], true);
  auto deck = FindTableProbe()->ProbeDeck();
  ASSERT_FALSE(deck.empty());
  // The last entry of the probed deck is its top card, and a magnet reports rank 0.
  EXPECT_EQ(deck.back().rank, 0);
  EXPECT_EQ(deck.back().covered, 0) << "a magnet lies face up in the deck";

  EXPECT_EQ(Ask(*game, "challenge paris")["ok"], true);
  EXPECT_TRUE(game->WaitFor([this] { return Shows("challenge_panel") && FindTableProbe(); }, 10));
}

// What a frame sees of the keys, the wheel and the buttons while the driver's commands run.
struct SeenInput : Component {
  bool shiftA = false, ctrlF5 = false, f12 = false, secondaryOnly = false;
  float wheel = 0;
  void Update(float) override {
    const Input& input = Engine::Current().input();
    shiftA |= input.KeyDown(Key::A) && input.Modifiers().shift && !input.Modifiers().ctrl;
    ctrlF5 |= input.KeyDown(Key::F5) && input.Modifiers().ctrl && !input.Modifiers().shift;
    // Wants no modifier at all, so it also proves that the shift and ctrl of the earlier commands
    // were released.
    f12 |= input.KeyDown(Key::F12) && input.Modifiers() == KeyModifiers{};
    // The secondary button must not pass for a press of the pointer, or a right click would also
    // work the buttons of the game.
    secondaryOnly |= input.Button(MouseButton::Secondary).down && !input.PointerDown();
    wheel += input.WheelSteps();
  }
};

TEST_F(DriveCommands, ModifiersFunctionKeysTheWheelAndTheSecondaryButtonReachTheFrame) {
  ASSERT_EQ(Ask(*game, "until button_agree_and_play 5")["ok"], true);
  auto& seen = CreateObject("seen_input").Add<SeenInput>();
  for (const char* line : {"key shift+a", "key ctrl+f5", "key f12", "wheel -3", "wheel 1.5", "tap 0 0 right"})
    EXPECT_EQ(Ask(*game, line)["ok"], true) << line;
  EXPECT_TRUE(seen.shiftA);
  EXPECT_TRUE(seen.ctrlF5);
  EXPECT_TRUE(seen.f12);
  EXPECT_TRUE(seen.secondaryOnly);
  // The steps add up with their signs: -3 + 1.5 = -1.5.
  EXPECT_FLOAT_EQ(seen.wheel, -1.5f);
  EXPECT_TRUE(Shows("button_agree_and_play")) << "the secondary button presses nothing";
}

// Debug buttons are only a tool's; this one stands in for them.
TEST_F(DriveCommands, DebugButtonsAreListedAndPressedWhereTheyLie) {
  int pressed = 0;
  // The callback draws the window anew each frame, and a button returns true in the frame it is
  // pressed, so the count goes up once for one press.
  game->app().renderer()->SetDebugButtons([&](DebugPanel& panel) {
    ImGui::SetNextWindowPos({20, 20});
    ImGui::Begin("tools");
    panel.Button("first");
    if (panel.Button("add coins")) ++pressed;
    ImGui::End();
  });
  // The buttons must have been drawn in a frame before they can be listed or pressed.
  ASSERT_EQ(Ask(*game, "wait 0.1")["ok"], true);
  Json listed = Ask(*game, "debug");
  ASSERT_EQ(listed["buttons"].size(), 2u) << listed.dump();
  EXPECT_EQ(listed["buttons"][1]["label"], "add coins");
  // The window starts 20 pixels down, so a y in pixels would be above 10. In world units y grows
  // upwards, which is why the first button has the greater value.
  EXPECT_LT(listed["buttons"][0]["y"].get<double>(), 0 + 10) << "world units, not pixels";
  EXPECT_GT(listed["buttons"][0]["y"].get<double>(), listed["buttons"][1]["y"].get<double>()) << "the first on top";
  EXPECT_EQ(Ask(*game, "debug add coins")["ok"], true);
  EXPECT_EQ(pressed, 1);
  // Pressing the other button leaves the count at 1, so the press lands on the button with the
  // given label only.
  EXPECT_EQ(Ask(*game, "debug first")["ok"], true);
  EXPECT_EQ(pressed, 1);
}

// A player past the first lessons on a story level: the table answers with its meter and modifiers, and
// each card with its token, coins, mark and hint.
TEST_F(DriveCommands, TheTableGivesItsMeterModifiersAndWhatEachCardCarries) {
  ArriveAtHouse([](nlohmann::json& profile) {
    profile["global"]["levelsCompleted"] = 10;
    // With these lessons done, the level can be entered and played by plain taps.
    profile["completedTutorials"] = {"tutorial_1", "tutorial_2", "single_lock", "multi_lock", "enter_location"};
  });
  Tap("rooms/play_btn");
  ASSERT_TRUE(game->Until("location_window/root/play_btn", 5));
  game->Wait(1);
  Tap("location_window/root/play_btn");
  ASSERT_TRUE(game->WaitFor(TableInPlay, 10));
  game->Wait(2);
  auto* level = Engine::Current().scenes().FindComponent<SolitaireController>();
  ASSERT_TRUE(level);

  Json table = Ask(*game, "table");
  EXPECT_EQ(table["meter"], Json({{"length", 6}, {"filled", 0}, {"jokers", 0}}));
  EXPECT_EQ(table["modifiers"], "");
  int coins = 0;
  for (const auto& card : table["table"]) {
    EXPECT_EQ(card["token"], 0);
    EXPECT_EQ(card["target"], false);
    EXPECT_EQ(card["hint"], false);
    coins += card["coins"].get<int>();
  }
  int scattered = 0;
  // The sum over the cards themselves is the reference, so the test does not depend on which cards
  // carry the coins.
  for (Card* c : level->base.tableCards.Cards()) scattered += c->GetCoinsQuantity();
  EXPECT_GT(scattered, 0);
  EXPECT_EQ(coins, scattered);

  // A player draws from the deck until an open card matches the waste top.
  auto findMatch = [&]() -> Card* {
    // Cards with an obstacle or a power-up are passed over, so that a single tap plays the card
    // found. Null means that a draw is needed.
    for (Card* c : level->base.tableCards.Cards())
      if (c->IsOpenMatchFor(level->table.WasteTopCard()) && !c->HasObstacle() && !c->HasPowerup()) return c;
    return nullptr;
  };
  Card* match = findMatch();
  for (int draws = 0; !match && draws < 20; ++draws) {
    auto deck = FindTableProbe()->ProbeDeck();
    ASSERT_FALSE(deck.empty()) << "the deck ran out before an open card matched";
    game->TapAt({deck.back().x, deck.back().y});
    game->Wait(1);
    match = findMatch();
  }
  ASSERT_TRUE(match) << "a match after at most 20 draws";

  // What the table effects and the hint booster will set, on a card other than the match.
  const std::vector<Card*>& cards = level->base.tableCards.Cards();
  // Index 0, or 1 when the first card is the match, so the card played at the end carries neither
  // mark. The listing has the cards in the same order as the pile.
  std::size_t marked = cards.front() == match ? 1 : 0;
  cards[marked]->hasToken = true;
  cards[marked]->isTarget = true;
  level->summary.modifiers = {"earthday", "pet_dog_event"};
  level->hintBoosterEnabled = true;
  // Switching the booster on by hand is not enough: the hints are worked out again here, before
  // the table is asked for.
  level->judge.RefreshHints();
  table = Ask(*game, "table");
  EXPECT_EQ(table["modifiers"], "earthday,pet_dog_event");
  EXPECT_EQ(table["table"][marked]["token"], 1);
  EXPECT_EQ(table["table"][marked]["target"], true);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    // Unlike the search for a match, this does not leave out cards with an obstacle.
    bool playable = cards[i]->IsOpenMatchFor(level->table.WasteTopCard()) && !cards[i]->HasPowerup();
    EXPECT_EQ(table["table"][i]["hint"], playable) << i;
    // Makes sure that the loop has met at least one card with a hint.
    if (cards[i] == match) EXPECT_EQ(table["table"][i]["hint"], true);
  }

  glm::vec3 at = match->object().transform().WorldPosition();
  Ask(*game, "tap " + std::to_string(at.x) + " " + std::to_string(at.y));
  game->Wait(1);
  EXPECT_EQ(Ask(*game, "table")["meter"]["filled"], 1);
}

}  // namespace
}  // namespace ambrel
