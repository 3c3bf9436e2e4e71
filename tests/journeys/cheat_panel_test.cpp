#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/autoplay.h"
#include "app/date_picker.h"
#include "app/game_controller.h"
#include "app/input_controller.h"
#include "app/input_field_standard.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/renderer.h"
#include "game/application.h"
#include "home/home_lock.h"
#include "home_journey.h"
#include "state/feature_states.h"
#include "state/game.h"
#include "state/game_clock.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/player.h"
#include "state/player_state.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

class CheatPanelJourney : public Home {
 protected:
  void SetUp() override {
    launch.width = 1280;
    launch.height = 720;
    Home::SetUp();
  }
  void ArriveAsDeveloper(int levelsCompleted) {
    ArriveAtHouse([levelsCompleted](nlohmann::json& profile) {
      profile["global"]["levelsCompleted"] = levelsCompleted;
      profile["enabledFeatures"].push_back("dev_mode");
    });
  }
  const std::vector<DebugPanel::Shown>& Buttons() const {
    return game->app().renderer()->DebugButtonsShown().ShownButtons();
  }
  void Press(const std::string& label) {
    ASSERT_EQ(game->PressDebugButton(label), "") << label;
    game->Wait(0.1);
  }
};

TEST_F(CheatPanelJourney, OnlyADevelopersProfileTurnsThePanelOnOrMarksTheNewYorkReward) {
  ArriveAtHouse({{"levelsCompleted", 5}});
  ChallengesState& challenges = Player::State().Challenges();
  challenges.CreateChallengesSetState("new_york");
  for (const char* key : {"c", "f1", "f5"}) ASSERT_EQ(game->Key(key), "") << key;
  game->Wait(0.2);
  EXPECT_FALSE(GameController::CheatsEnabled());
  EXPECT_TRUE(Buttons().empty());
  ASSERT_NE(challenges.GetChallengesSetState("new_york"), nullptr);
  EXPECT_FALSE(challenges.GetChallengesSetState("new_york")->isRewardWaiting);
}

TEST_F(CheatPanelJourney, TheDevelopersKeyMarksTheNewYorkRewardOnlyWhereItsSetIsRecorded) {
  ArriveAsDeveloper(5);
  ChallengesState& challenges = Player::State().Challenges();
  ASSERT_EQ(game->Key("f1"), "");
  game->Wait(0.1);
  EXPECT_FALSE(challenges.HasChallengesSet("new_york"));
  challenges.CreateChallengesSetState("new_york");
  ASSERT_EQ(game->Key("f1"), "");
  game->Wait(0.1);
  ASSERT_NE(challenges.GetChallengesSetState("new_york"), nullptr);
  EXPECT_TRUE(challenges.GetChallengesSetState("new_york")->isRewardWaiting);
}

TEST_F(CheatPanelJourney, TheKeyShowsThePanelWholeInTheWindowAndHidesIt) {
  ArriveAsDeveloper(5);
  EXPECT_TRUE(Buttons().empty());
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  ASSERT_FALSE(Buttons().empty());
  bool resetRoomSeen = false;
  for (const DebugPanel::Shown& b : Buttons()) {
    EXPECT_GE(b.screen.x - b.size.x / 2, 0) << b.label;
    EXPECT_GE(b.screen.y - b.size.y / 2, 0) << b.label;
    EXPECT_LE(b.screen.x + b.size.x / 2, 1280) << b.label;
    EXPECT_LE(b.screen.y + b.size.y / 2, 720) << b.label;
    resetRoomSeen |= b.label == "Reset room";
  }
  EXPECT_TRUE(resetRoomSeen) << "the bottom right button of the panel is shown";
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  EXPECT_TRUE(Buttons().empty());
}

TEST_F(CheatPanelJourney, APressOnThePanelReachesNothingBeneath) {
  ArriveAsDeveloper(5);
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  InputController* dispatcher = InputController::Instance();
  ASSERT_NE(dispatcher, nullptr);
  // A panel button over something the house would take.
  std::optional<ScreenDebugButton> over;
  for (const ScreenDebugButton& b : game->DebugButtons())
    if (b.label.starts_with("Togglec") && dispatcher->PickAt(b.at)) over = b;
  ASSERT_TRUE(over) << "no panel button lies over a pressable of the house";
  uint64_t presses = InputController::PressSerial();
  Press(over->label);
  EXPECT_EQ(InputController::PressSerial(), presses) << over->label;
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  if (dispatcher->PickAt(over->at)) {
    game->TapAt(over->at);
    game->Wait(0.1);
    EXPECT_GT(InputController::PressSerial(), presses) << "with the panel hidden the press reaches the house";
  }
}

TEST_F(CheatPanelJourney, CompletingTheThirdQuestLeadsToTheFourthAtTheHouse) {
  ArriveAsDeveloper(5);
  int steps[4] = {0, 0, 0, 0};
  for (int q = 1; q <= 3; ++q) {
    const QuestData* quest = GameData::GetQuestData(q);
    ASSERT_NE(quest, nullptr);
    steps[q] = steps[q - 1] + static_cast<int>(quest->tasks.size()) * Game::RequiredTaskSteps(quest->name);
  }
  Quit();
  nlohmann::json profile = Saved();
  profile["global"]["levelsCompleted"] = steps[2] + 1;
  std::ofstream(ProfilePath()) << profile.dump();
  Launch();
  Arrive();
  ASSERT_EQ(Game::CurrentQuest(), 3);
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  Press("Complete current quest");
  EXPECT_EQ(Player::State().Global().LevelsCompleted(), steps[3]);
  EXPECT_TRUE(game->WaitFor([] { return Game::CurrentQuest() == 4; }, 20)) << "the house completes the quest";
}

TEST_F(CheatPanelJourney, TheDatePanelMovesTheGameClockAndResetBringsTheDevicesBack) {
  ArriveAsDeveloper(5);
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  Press("Timeshift Date");
  ASSERT_TRUE(Shows("date_picker/root/apply"));
  auto* picker = game->FindActive("date_picker")->Get<DatePicker>();
  InputFieldStandard* date = picker->inputDate.Get();
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->Text(), Helpers::CurrentTime().FormatDate());
  auto retype = [&](const std::string& text) {
    Tap("date_picker/root/date/field");
    for (int i = 0; i < 10; ++i) game->Key("backspace");
    game->Type(text);
    game->Wait(0.1);
  };
  retype("2030");
  EXPECT_EQ(date->Text(), "2030-");

  double before = Helpers::CurrentTime().SecondsSinceEpochExact();
  retype("2024-02-30");
  Tap("date_picker/root/apply");
  bool told = false;
  for (const auto& line : Log::Captured()) told |= line.text == DatePicker::kDateError;
  EXPECT_TRUE(told);
  EXPECT_NEAR(Helpers::CurrentTime().SecondsSinceEpochExact() - before, 0, 5) << "the clock stays";
  Log::Clear();  // the error just asked for

  retype(Helpers::CurrentTime().AddDays(1).FormatDate());
  Tap("date_picker/root/apply");
  EXPECT_NEAR(Helpers::CurrentTime().SecondsSinceEpochExact() - before, 86400, 5);
  Tap("date_picker/root/exit");
  EXPECT_FALSE(Shows("date_picker/root/apply"));
  Press("Reset room");
  EXPECT_TRUE(game->WaitFor([] { return HomeLock::state == HomeLock::EState::DailyReward; }, 20))
      << "the next house pays the new day's reward";

  picker->Show(Helpers::CurrentTime());
  game->Wait(0.1);
  Tap("date_picker/root/reset");
  EXPECT_NEAR(
      (Helpers::CurrentTime().SecondsSinceEpochExact() - GameClock::Instance().DeviceUtcNow().SecondsSinceEpochExact()),
      0, 1);
  EXPECT_EQ(date->Text(), GameClock::Instance().DeviceUtcNow().FormatDate());
}

bool TableInPlay() { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }

TEST_F(CheatPanelJourney, OnTheTableAutoplayPlaysByTheCursorAndFinishEndsTheLevel) {
  ArriveAtHouse([](nlohmann::json& profile) {
    profile["global"]["levelsCompleted"] = 20;
    profile["completedTutorials"] = {"tutorial_1", "tutorial_2", "single_lock", "multi_lock", "enter_location"};
    profile["enabledFeatures"].push_back("dev_mode");
  });
  Tap("rooms/play_btn");
  ASSERT_TRUE(game->Until("location_window/root/play_btn", 5));
  game->Wait(1);
  Tap("location_window/root/play_btn");
  ASSERT_TRUE(game->WaitFor(TableInPlay, 10));
  game->Wait(1);
  ASSERT_EQ(game->Key("c"), "");
  game->Wait(0.2);
  std::size_t waste = FindTableProbe()->ProbeWaste().size();
  Press("Autoplay on");
  EXPECT_TRUE(Autoplay::isActive);
  EXPECT_TRUE(game->WaitFor([&] { return FindTableProbe()->ProbeWaste().size() > waste + 2; }, 20)) << "the bot plays";
  Press("Autoplay off");
  EXPECT_FALSE(Autoplay::isActive);
  ASSERT_TRUE(game->WaitFor(TableInPlay, 10));
  Press("Finish");
  EXPECT_FALSE(GameController::CheatsEnabled()) << "the panel closes";
  EXPECT_TRUE(game->WaitFor([] { return !TableInPlay(); }, 10)) << "the level ends";
}

}  // namespace
}  // namespace ambrel
