#include <string>

#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home_journey.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/strings.h"

namespace ambrel {
namespace {

constexpr double kDay = 86400;
// 2026-12-26 and 2027-02-04, ten in the morning UTC.
constexpr double kBoxingDay = 1798279200;
constexpr double kDayAfterChristmasEvent = kBoxingDay + 40 * kDay;

class Events : public Home {
 protected:
  Events() { quietEvents = false; }

  // A player of `levels` won levels, whose profile `edit` changes, arrives at `now`; no daily reward
  // is due that day.
  void ArriveAt(double now, int levels, const std::function<void(nlohmann::json&)>& edit = {}) {
    launch.now = now;
    ArriveAtHouse([&](nlohmann::json& profile) {
      profile["global"]["levelsCompleted"] = levels;
      profile["global"]["lastSessionTimestamp"] = static_cast<int>(now);
      if (edit) edit(profile);
    });
  }
  // The game again at `now`, with its profile changed by `edit`, up to the house or the screen it
  // leaves for.
  void Again(double now, const std::function<void(nlohmann::json&)>& edit = {}) {
    Quit();
    nlohmann::json profile = Saved();
    profile["global"]["lastSessionTimestamp"] = static_cast<int>(now);
    if (edit) edit(profile);
    std::ofstream(ProfilePath()) << profile.dump();
    launch.now = now;
    Launch();
    ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
    Tap("connect_group/play_btn");
  }
  // A new player's profile with `levels` won levels, changed by `edit`, at the start screen at `now`:
  // the test may set the house's hand-over before it taps play.
  void ToStartScreen(double now, int levels, const std::function<void(nlohmann::json&)>& edit = {}) {
    launch.now = now;
    ASSERT_TRUE(game->Until("button_agree_and_play", 5));
    Tap("button_agree_and_play");
    ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
    Quit();
    nlohmann::json profile = Saved();
    profile["global"]["levelsCompleted"] = levels;
    profile["global"]["lastSessionTimestamp"] = static_cast<int>(now);
    if (edit) edit(profile);
    std::ofstream(ProfilePath()) << profile.dump();
    Launch();
    ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
  }
  nlohmann::json SavedEvent() const { return Saved()["collectionEvent"]; }
  bool Loaded(const std::string& scene) const {
    for (const std::string& name : game->Scenes())
      if (name == scene) return true;
    return false;
  }
  // Opens the reward overlay's box and takes what it holds.
  void CollectBox() {
    ASSERT_TRUE(game->Until("inventory/window_base/root/collect_button", 15)) << "no box is shown";
    Tap("inventory/window_base/root/collect_button");
    ASSERT_TRUE(game->WaitFor([&] { return !Loaded("inventory"); }, 10));
  }
};

TEST_F(Events, ChristmasOpensPaysItsTiersInOrderAndAtItsEndPaysOnceWithAWeeksTrophy) {
  ArriveAt(kBoxingDay, 50);
  ASSERT_TRUE(game->Until("unlock_event_info_window/root/open", 10)) << "no window tells of the new event";
  EXPECT_EQ(TextAt("unlock_event_info_window/root/title"), "Christmas Wonders");
  EXPECT_EQ(TextAt("unlock_event_info_window/root/coins_reward_value"), "10000");
  EXPECT_EQ(SavedEvent()["eventId"], "christmas");
  Tap("unlock_event_info_window/root/later");
  ASSERT_TRUE(game->WaitFor([&] { return !Loaded("unlock_event_info_window"); }, 5));
  ASSERT_TRUE(game->Until("hud/events/$left_event_button", 5)) << "the event's button stands on the house";

  // Two reached tiers pay two boxes, the small tier's first; each is saved before its box opens.
  Again(kBoxingDay + 3600, [](nlohmann::json& p) { p["collectionEvent"]["tokens"] = 30 + 50; });
  ASSERT_TRUE(game->Until("inventory/window_base/root/collect_button", 15));
  EXPECT_EQ(SavedEvent()["collectedTierReward"], 1);
  CollectBox();
  ASSERT_TRUE(game->Until("inventory/window_base/root/collect_button", 15)) << "the second tier's box";
  EXPECT_EQ(SavedEvent()["collectedTierReward"], 2);
  CollectBox();
  int pieces = 0;
  nlohmann::json event = SavedEvent();
  for (int count : event["pieces"]) pieces += count;
  EXPECT_EQ(pieces, 2) << "each of the first tiers holds a new piece";

  // The day after its end, the house goes to the event's screen by itself; leaving pays the pieces and
  // the prize once, however fast the taps.
  int coins = SavedGlobal("coins");
  Again(kDayAfterChristmasEvent,
        [](nlohmann::json& p) { p["collectionEvent"]["pieces"] = {2, 1, 1, 1, 1, 1, 1, 1, 3}; });
  ASSERT_TRUE(game->Until("event/collect_rewards_full_collection/collect", 20)) << "the event screen opens by itself";
  EXPECT_EQ(TextAt("event/collect_rewards_full_collection/coins_reward_text"), "10,000");
  const int paid = 12 * 500 + 10000;
  game->Tap("event/collect_rewards_full_collection/collect");
  game->Tap("event/collect_rewards_full_collection/collect");
  game->Tap("event/back");
  ASSERT_TRUE(game->Until("congratulations_window/root/collect_button", 20)) << "the prize is shown at home";
  EXPECT_EQ(SavedGlobal("coins"), coins + paid);
  nlohmann::json trophy = Saved()["activeEventTrophy"];
  EXPECT_EQ(trophy["trophyId"], "christmas");
  EXPECT_NEAR(trophy["deadlineTimestamp"].get<double>(), kDayAfterChristmasEvent + 7 * kDay, 60)
      << "a week from the payout";

  // Killed before the collect press: the presentation comes again and pays nothing more.
  Again(kDayAfterChristmasEvent + 60);
  ASSERT_TRUE(game->Until("congratulations_window/root/collect_button", 20));
  EXPECT_EQ(SavedGlobal("coins"), coins + paid);
  game->Tap("congratulations_window/root/collect_button");
  game->Tap("congratulations_window/root/collect_button");
  ASSERT_TRUE(game->WaitFor([&] { return HomeLock::IsReady() && !Shows("congratulations_window/root"); }, 10));
  game->Wait(3);
  EXPECT_TRUE(SavedEvent()["eventFinished"].get<bool>());
  EXPECT_EQ(SavedGlobal("coins"), coins + paid);
  EXPECT_EQ(TextAt("hud/bottom_panel/$down_trophy_btn/counter/text").substr(0, 2), "6d")
      << TextAt("hud/bottom_panel/$down_trophy_btn/counter/text");

  Again(kDayAfterChristmasEvent + 120);
  ASSERT_TRUE(game->Until("rooms/play_btn", 15));
  game->Wait(3);
  EXPECT_FALSE(Shows("congratulations_window/root"));
  EXPECT_FALSE(Loaded("event"));
  EXPECT_EQ(SavedGlobal("coins"), coins + paid);
}

// An event that ends while the player looks at the challenges: its screen, and back on the challenges its
// prize, above every card of the carousel, so that its own button takes the tap and the home comes to rest.
TEST_F(Events, ThePrizeOfAnEventEndedOverTheChallengesIsCollectedThere) {
  const int now = static_cast<int>(kBoxingDay + 3 * kDay);
  ArriveAt(now, 150, [&](nlohmann::json& p) {
    p["global"]["challengesEnabled"] = true;
    // New York's first set for sale: its unlock button lies under the prize's.
    p["global"]["totalStars"] = 42;
    p["unlockedLocations"] = {"paris", "new_york", "alps", "greece", "hawaii", "japan", "savanna", "siberia"};
    for (const char* lesson :
         {"challenges_1", "challenges_2", "tutorial_challenges", "unlock_challenges_1", "unlock_challenges_2",
          "unlock_challenges_3", "collection_event_1", "collection_event_2"})
      p["completedTutorials"].push_back(lesson);
    p["collectionEvent"] = {{"eventId", "christmas"},
                            {"startTimestamp", static_cast<int>(kBoxingDay)},
                            {"deadlineTimestamp", now + 3600},
                            {"endTimestamp", now + 4 * 86400},
                            {"tokens", 42},
                            {"pieces", {1, 0, 2, 1, 0, 0, 1, 0, 0}},
                            {"collectedTierReward", 1},
                            {"isMainRewardCollected", false},
                            {"eventEndInfoShown", false},
                            {"eventFinished", false}};
  });
  ReadDialogue();
  // The starter pack is offered at the first visit past level 60.
  ASSERT_NO_FATAL_FAILURE(Tap("shop/card_starter_offer(Clone)/exit_button"));
  ASSERT_TRUE(game->WaitFor([&] { return !Loaded("shop") && HomeLock::IsReady(); }, 10)) << Screen();
  game->Wait(1);
  ASSERT_NO_FATAL_FAILURE(Tap("rooms/$down_challenges_button/challenges_btn"));
  ASSERT_TRUE(game->WaitFor([&] { return Loaded("challenges") && HomeLock::IsReady(); }, 10)) << Screen();
  game->Wait(1);
  game->MoveClock(7200);
  ASSERT_NO_FATAL_FAILURE(Tap("hud/events/$left_event_button"));
  ASSERT_NO_FATAL_FAILURE(Tap("event/back"));
  ASSERT_TRUE(game->Until("congratulations_window/root/collect_button", 20)) << Screen();
  ASSERT_TRUE(Loaded("challenges")) << "the house came back on the challenges";
  // The coins fly and the carousel settles, its middle page on top of the others.
  game->Wait(8);
  ASSERT_NO_FATAL_FAILURE(Tap("congratulations_window/root/collect_button"));
  EXPECT_TRUE(game->WaitFor([&] { return HomeLock::IsReady() && !Shows("congratulations_window/root"); }, 10))
      << Screen();
  game->Wait(3);
  EXPECT_TRUE(SavedEvent()["eventFinished"].get<bool>());
}

// Back from a won level on the day an event starts: its window first, then the next level's entry as
// after any won level.
TEST_F(Events, TheNewEventsWindowLeavesTheWonLevelsEntryToOpen) {
  ToStartScreen(kBoxingDay, 50, [](nlohmann::json& p) {
    p["global"]["challengesEnabled"] = true;
    p["completedTutorials"] = {"tutorial_1", "tutorial_2", "single_lock", "multi_lock", "enter_location"};
  });
  HouseController::InitWith({.showPlayLevelWindow = true});
  Tap("connect_group/play_btn");
  ASSERT_TRUE(game->Until("unlock_event_info_window/root/later", 15));
  Tap("unlock_event_info_window/root/later");
  EXPECT_TRUE(game->Until("location_window/root/play_btn", 15)) << "the won level's entry never opened";
}

TEST_F(Events, AValentinesTrophyOffersTheDaysFreeEntryOnceAndDepartsAWeekLater) {
  const double now = kDayAfterChristmasEvent;
  ArriveAt(now, 10, [now](nlohmann::json& p) {
    p["activeEventTrophy"] = {{"trophyId", "valentines"},
                              {"deadlineTimestamp", static_cast<int>(now + 7 * kDay)},
                              {"lastUseTimestamp", static_cast<int>(now - kDay)},
                              {"awardExpired", false}};
  });
  ASSERT_TRUE(game->Until("trophy_info_window/root/button_ok", 10)) << "a new day offers the free entry";
  EXPECT_TRUE(Shows("trophy_info_window/root/active_trophy_related/start_trophy_text"));
  EXPECT_FALSE(Shows("trophy_info_window/root/button_close"));
  Tap("trophy_info_window/root/button_ok");
  game->Wait(0.5);
  EXPECT_NEAR(Saved()["activeEventTrophy"]["lastUseTimestamp"].get<double>(), game->clock().UnixNow(), 2)
      << "the period starts now";
  EXPECT_TRUE(Shows("trophy_info_window/root/active_trophy_related/active_trophy_timer"));
  Tap("trophy_info_window/root/button_close");
  ASSERT_TRUE(game->WaitFor([] { return HomeLock::IsReady(); }, 5));
  game->Wait(1);
  Tap("rooms/play_btn");
  ASSERT_TRUE(game->Until("location_window/root/play_btn", 5));
  EXPECT_TRUE(Shows("location_window/root/cost/trophy_value")) << "entry is free";
  EXPECT_FALSE(Shows("location_window/root/cost/coins_value"));
  EXPECT_EQ(TextAt("location_window/root/cost/trophy_value/timer/counter").substr(0, 3), "14m")
      << "a quarter of an hour from the OK";
  // The free entry is honoured: the table loads and nothing is taken.
  int coins = Player::State().Global().Coins();
  Tap("location_window/root/play_btn");
  ASSERT_TRUE(game->WaitFor([&] { return Loaded("solitaire_new"); }, 10));
  EXPECT_EQ(Player::State().Global().Coins(), coins);
  EXPECT_EQ(SavedGlobal("coins"), coins);

  // The same day the window does not offer it again, and the quarter of an hour is over: entry costs.
  Again(now + 3600);
  ASSERT_TRUE(game->Until("rooms/play_btn", 15));
  game->Wait(3);
  EXPECT_FALSE(Shows("trophy_info_window/root"));
  Tap("rooms/play_btn");
  ASSERT_TRUE(game->Until("location_window/root/play_btn", 5));
  EXPECT_FALSE(Shows("location_window/root/cost/trophy_value"));
  EXPECT_TRUE(Shows("location_window/root/cost/coins_value"));
  Again(now + 7 * kDay + 3600);
  ASSERT_TRUE(
      game->WaitFor([&] { return TextAt("congratulations_window/root/text") == Strings::Get("award_expired"); }, 20))
      << "the departure is told";
  ASSERT_TRUE(game->WaitFor([&] { return HomeLock::IsReady(); }, 10));
  EXPECT_FALSE(Shows("hud/bottom_panel/$down_trophy_btn"));
  EXPECT_TRUE(Saved()["activeEventTrophy"]["awardExpired"].get<bool>());
}

TEST_F(Events, AVacationTrophysEndKeepsTheHourlyCoinsDueWhenTheyWere) {
  const double now = kDayAfterChristmasEvent;
  const int claimed = static_cast<int>(now) - 600;
  ArriveAt(now, 10, [&](nlohmann::json& p) {
    p["activeEventTrophy"] = {{"trophyId", "vacation"},
                              {"deadlineTimestamp", static_cast<int>(now + 60)},
                              {"lastUseTimestamp", 0},
                              {"awardExpired", false}};
    p["global"]["lastFarmingTimestamp"] = claimed;
    p["global"]["hourlyCoinsEnabled"] = true;
  });
  EXPECT_EQ(GameData::FarmingChargeTimeInSeconds(), 45 * 60) << "the coins are due in 45 minutes";
  EXPECT_EQ(TextAt("hud/$top_collecting_button/normal/timer").substr(0, 3), "34m") << "35 minutes after a claim";
  const int due = claimed + 45 * 60;
  Again(now + 120);
  ASSERT_TRUE(game->WaitFor([&] { return Saved()["activeEventTrophy"]["awardExpired"].get<bool>(); }, 20));
  EXPECT_EQ(SavedGlobal("lastFarmingTimestamp") + GameData::FarmingChargeTimeInSeconds(), due);
}

TEST_F(Events, OliviasSmallEventStartsAtNineteenPaysAtFiftyTokensAndEndsWithHerLinesAndABox) {
  const double now = kDayAfterChristmasEvent;
  launch.now = now;
  ArriveAtHouse([&](nlohmann::json& p) {
    p["global"]["levelsCompleted"] = 19;
    p["global"]["lastSessionTimestamp"] = static_cast<int>(now);
  });
  // Arrival is over at once for this profile only when nothing was due; the small event was.
  ASSERT_TRUE(game->WaitFor([&] { return Shows("dialogue/shade"); }, 10)) << "Olivia tells of her small event";
  std::string id = Saved()["smallEvent"]["smallEventId"];
  EXPECT_EQ(id.substr(0, 7), "olivia_");
  ReadDialogue();
  ASSERT_TRUE(game->WaitFor([] { return HomeLock::IsReady(); }, 10));
  EXPECT_TRUE(Shows("hud/events/small_event_root/$left_small_event_btn"));

  // Fifty tokens: one box at the next start-up.
  Again(now + 3600, [](nlohmann::json& p) { p["smallEvent"]["tokens"] = 50; });
  CollectBox();
  EXPECT_EQ(Saved()["smallEvent"]["collectedRewards"], 1);

  // Past its end with tokens: her closing lines, then the last box, credited before either shows.
  Again(now + 3 * kDay, [](nlohmann::json& p) { p["smallEvent"]["tokens"] = 60; });
  ASSERT_TRUE(game->WaitFor([&] { return Shows("dialogue/shade"); }, 20)) << "her closing lines";
  EXPECT_TRUE(Saved()["smallEvent"]["eventFinished"].get<bool>());
  ReadDialogue();
  CollectBox();
  ASSERT_TRUE(game->WaitFor([] { return HomeLock::IsReady(); }, 10));
  EXPECT_FALSE(Shows("hud/events/small_event_root/$left_small_event_btn"));
}

// The small event's start dialogue closes its bubble as the house's next dialogue opens: the second
// must still be read whole.
TEST_F(Events, ADialogueBetweenLocationsRightAfterTheSmallEventsStartShowsWhole) {
  ToStartScreen(kDayAfterChristmasEvent, 19);
  Tap("connect_group/play_btn");
  ASSERT_TRUE(game->WaitFor([&] { return Shows("dialogue/shade"); }, 20));
  // As a level that finished the quest's first location leaves it.
  LocalState::Instance().completedLocationNumber = 1;
  const QuestData& quest = *GameData::GetQuestData(Game::CurrentQuest());
  std::string line = Strings::Get(GameData::GetQuestName(quest) + ".middle.1.1").substr(0, 12);
  bool read = false;
  for (int taps = 0; taps < 60 && !read; ++taps) {
    for (const auto& text : game->Texts()) read |= text.text.find(line) != std::string::npos;
    if (!read && Shows("dialogue/shade")) game->Tap("dialogue/shade");
    game->Wait(0.4);
  }
  EXPECT_TRUE(read) << "the dialogue between locations never showed: " << line;
  ReadDialogue();
}

}  // namespace
}  // namespace ambrel
