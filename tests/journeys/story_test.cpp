#include <algorithm>
#include <random>

#include "app/dashboard_controller.h"
#include "app/tutorial.h"
#include "engine/object.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home/rooms_view.h"
#include "home_journey.h"
#include "state/feature_states.h"
#include "state/game.h"
#include "state/init_options.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

constexpr double kSettleLimit = 90;
constexpr double kPoll = 0.3;

class Story : public Home {
 protected:
  // What a won level leaves behind for each level of the active quest: its tasks done and the levels
  // counted, then the way back to the house with the entry window asked for.
  void WinActiveQuest() {
    QuestState* active = Game::ActiveQuestState();
    ASSERT_NE(active, nullptr);
    GlobalState& global = Player::State().Global();
    bool idle = global.IsIdleQuestStarted();
    const QuestData* quest = idle ? GameData::GetIdleQuestById(active->Id()) : GameData::GetQuestById(active->Id());
    ASSERT_NE(quest, nullptr);
    int steps = Game::RequiredTaskSteps(quest->Id());
    int levels = 0;
    for (int task = 0; task < static_cast<int>(quest->tasks.size()); ++task) {
      for (; active->GetTaskCounter(task) < steps; ++levels) active->IncreaseTaskCounter(task);
      active->MarkTaskCompleted(task, true);
    }
    if (idle)
      global.SetIdleLevelsCompleted(global.IdleLevelsCompleted() + levels);
    else
      global.SetLevelsCompleted(global.LevelsCompleted() + levels);
    HandOver::Instance().house = HouseInitOptions{true};
    ASSERT_TRUE(HandOver::Instance().hooks.tryChangeScene({"house"}));
    game->Wait(1);
  }

  Dashboard* Overlay() const {
    Object* found = game->FindActive("dashboard");
    return found ? found->Get<Dashboard>() : nullptr;
  }

  // The house has nothing more to show: the lock is free, the start-up is over and the head-up
  // display is back.
  bool Settled() const {
    Dashboard* overlay = Overlay();
    return overlay && overlay->Groups() && HomeLock::state == HomeLock::EState::Ready &&
           HouseController::state == HouseController::EHouseState::Ready && !overlay->Groups()->IsDirty() &&
           overlay->Groups()->IsInDefaultState() && !Shows("location_window") && !Shows("dialogue");
  }

  // Taps on whatever the start-up presents until the house is free; counts the end-of-story notices.
  void ComeHome() {
    for (double waited = 0; waited < kSettleLimit; waited += kPoll) {
      if (Settled()) return;
      bool notice = Shows("end_game_window");
      if (notice && !noticeShown) ++endOfStoryNotices;
      noticeShown = notice;
      if (notice) game->Tap("end_game_window/root/ok");
      // The challenges' lessons let only their buttons be pressed: the rooms' way to the challenges, then
      // New York's first set; the story goes on in the rooms.
      Tutorial* lesson = Tutorial::Instance();
      bool lessonShown = lesson && lesson->IsActive();
      if (lessonShown && Shows("challenges_btn")) game->Tap("challenges_btn");
      if (lessonShown && Shows("new_york/content/available/locked/button"))
        game->Tap("new_york/content/available/locked/button");
      // A booster opens at its level: its free pack is collected, and its lesson's tap takes it along.
      if (lessonShown && Shows("ignore_in_tutorial")) game->Tap("ignore_in_tutorial");
      if (!lessonShown && Shows("$down_challenges_back/back_btn")) game->Tap("$down_challenges_back/back_btn");
      for (const char* catcher :
           {"dialogue/shade", "tap_window/shade", "envelope_window/shade", "shop/root/exit", "exit_button",
            "base_root/button_no", "negative_root/button_ok", "booster_unlock_window/root/button",
            "permission_window/root/button_no", "test_permission_request(Clone)/root/deny", "root/close"})
        if (Shows(catcher)) {
          game->Tap(catcher);
          break;
        }
      game->Wait(kPoll);
    }
    FAIL() << "the house stuck at quest " << Game::CurrentQuest() << ", lock " << static_cast<int>(HomeLock::state);
  }

  int AvailableRooms() const {
    Object* rooms = game->FindActive("rooms");
    return rooms && rooms->Get<RoomsView>() ? rooms->Get<RoomsView>()->AvailablePages() : 0;
  }

  static int RoomsOpenAt(int quest) { return quest < 8 ? 1 : quest < 20 ? 2 : quest < 40 ? 3 : 4; }

  int endOfStoryNotices = 0;
  bool noticeShown = false;
};

// The story in three legs that run side by side, each from a profile that has just reached its first
// quest; the last goes on through the holidays.
struct StoryLeg {
  const char* name;
  int levelsCompleted;  // those of every quest before the leg's first
  int lastQuest;
};

class StoryRun : public Story, public ::testing::WithParamInterface<StoryLeg> {};

TEST_P(StoryRun, NeverSticksAndEachNewRoomSurvivesARestart) {
  const StoryLeg& leg = GetParam();
  ArriveWith({{"levelsCompleted", leg.levelsCompleted}});
  // The entry window opens after every quest; its first-entry lesson would hold it open.
  Player::State().CompleteTutorial(ETutorial::EnterLocation);
  ComeHome();
  for (int quest = Game::CurrentQuest(); quest <= leg.lastQuest; ++quest) {
    ASSERT_EQ(Game::CurrentQuest(), quest);
    ASSERT_EQ(AvailableRooms(), RoomsOpenAt(quest)) << "at quest " << quest;
    // Each new room is also what a restart shows.
    if (quest == 8 || quest == 20 || quest == 40) {
      std::vector<int> shown = ShownItems();
      Quit();
      Launch();
      Arrive();
      ComeHome();
      EXPECT_EQ(ShownItems(), shown);
      EXPECT_EQ(AvailableRooms(), RoomsOpenAt(quest));
    }
    WinActiveQuest();
    ComeHome();
    if (HasFatalFailure()) return;
  }
  if (leg.lastQuest < GameData::LastQuestInStory) return;

  EXPECT_EQ(endOfStoryNotices, 1);
  EXPECT_TRUE(Player::State().Global().IsIdleQuestStarted());
  std::vector<int> all;
  for (int number = 1; number <= GameData::LastQuestInStory; ++number) all.push_back(number);
  EXPECT_EQ(ShownItems(), all);

  // The holidays go round: after the last idle quest the first comes again.
  for (int idle = 1; idle <= GameData::LastIdleQuest + 1; ++idle) {
    WinActiveQuest();
    ComeHome();
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(Game::CurrentIdleQuest(), 2);
  EXPECT_EQ(endOfStoryNotices, 1);

  Quit();
  Launch();
  Arrive();
  ComeHome();
  EXPECT_EQ(ShownItems(), all);
  EXPECT_EQ(Game::CurrentIdleQuest(), 2);
}

INSTANTIATE_TEST_SUITE_P(Story, StoryRun,
                         ::testing::Values(StoryLeg{"LivingRoomAndVanity", 1, 19}, StoryLeg{"Kitchen", 208, 39},
                                           StoryLeg{"AtticAndHolidays", 508, GameData::LastQuestInStory}),
                         [](const auto& info) { return std::string(info.param.name); });

// Presses anywhere on what a tap would reach, and the back key, while the house starts up and while a
// finished quest is told; afterwards the screen always comes back to rest. Only the presses that leave
// the house (play, quit, a new language) are kept out.
// From level 50 the first new quest brings the review request, which schedules the next one 24 levels
// on; rating the game in the store ends the requests for good.
TEST_F(Story, TheReviewRequestComesAfterANewQuestFromLevelFifty) {
  ArriveWith({{"levelsCompleted", 48}});
  Player::State().CompleteTutorial(ETutorial::EnterLocation);
  std::string opened;
  HandOver::Instance().hooks.openUrl = [&opened](const std::string& url) { opened = url; };
  WinActiveQuest();
  ASSERT_EQ(Game::CurrentLevel(), 50);
  for (double waited = 0; waited < kSettleLimit && !Shows("review_window"); waited += kPoll) {
    for (const char* catcher : {"dialogue/shade", "tap_window/shade", "envelope_window/shade"})
      if (Shows(catcher)) {
        game->Tap(catcher);
        break;
      }
    game->Wait(kPoll);
  }
  ASSERT_TRUE(game->Until("base_root/button_yes", 5));
  EXPECT_EQ(Player::State().Global().ReviewRequestAtLevel(), 74);
  Tap("base_root/button_yes");
  Tap("positive_root/button_rate_us");
  EXPECT_EQ(opened, GameData::GetAppStoreUrl());
  game->Wait(1);
  EXPECT_EQ(SavedGlobal("reviewRequestAtLevel"), 99999999);
  ComeHome();
}

class RandomPresses : public Story, public ::testing::WithParamInterface<unsigned> {};

TEST_P(RandomPresses, NeverLeaveTheHouseStuck) {
  ArriveWith({{"levelsCompleted", 30}});
  // The first-entry lesson lets only play be pressed, which would leave the house.
  Player::State().CompleteTutorial(ETutorial::EnterLocation);
  std::mt19937 random(GetParam());
  auto leavesTheHouse = [](const std::string& path) {
    for (const char* way : {"location_window/root/play_btn", "enter_challenge_window/root/enter_btn",
                            "exit_window/root/yes", "languages/", "deliver"})
      if (path.find(way) != std::string::npos) return true;
    return false;
  };
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    if (round % 2 == 1) {
      WinActiveQuest();
      if (HasFatalFailure()) return;
    }
    for (int press = 0; press < 60; ++press) {
      std::vector<ScreenButton> buttons = game->Buttons();
      std::erase_if(buttons, [&](const ScreenButton& b) { return leavesTheHouse(b.path); });
      int choice = std::uniform_int_distribution<int>(0, 9)(random);
      if (choice == 0)
        game->Key("back");
      else if (!buttons.empty())
        game->TapAt(buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(random)].at);
      game->Wait(std::uniform_real_distribution<double>(0.02, 0.6)(random));
      std::vector<std::string> scenes = game->Scenes();
      ASSERT_NE(std::ranges::find(scenes, "house"), scenes.end()) << "still at home";
    }
    for (int key = 0; key < 4; ++key) {
      game->Key("back");
      game->Wait(0.5);
    }
    ComeHome();
    if (HasFatalFailure()) return;
  }
}

// Both once pressed the quest button while a finished quest was being told.
INSTANTIATE_TEST_SUITE_P(Story, RandomPresses, ::testing::Values(26u, 40u));

}  // namespace
}  // namespace ambrel
