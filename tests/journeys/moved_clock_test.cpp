// A player who sets the device's date back and forth between starts, by days and by months, in the middle
// of every feature at once (an event with tokens, a trophy, a discount, a fed pet, the hourly coins and
// the jar, a small event), who takes the hourly coins and feeds the pet whenever they are due and plays a
// level now and then. At every start no count goes below zero or past its end, nothing already paid is
// paid again, the event's screen, the trophy's window, the hourly coins' window and the pets' screen open,
// show no count below zero and close again, and the house comes to rest with its lock Ready.
// AMBREL_CLOCK_STARTS sets how many starts (eight with the tests), AMBREL_CLOCK_SEED the moves.
#include <cstdio>
#include <random>
#include <regex>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "every_feature.h"
#include "home/home_lock.h"
#include "home_journey.h"
#include "pilot.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

constexpr double kDay = 86400;
constexpr double kStart = 1798279200;  // 2026-12-26, ten in the morning UTC: Christmas runs
constexpr int kStepsToRest = 300;
constexpr const char* kHourly = "hud/$top_collecting_button";
constexpr const char* kClaim = "collecting_window/root/claim";
constexpr const char* kClaimClose = "collecting_window/root/close";
constexpr const char* kPetSlot = "$down_pet_btn";
constexpr const char* kFreeFood = "$down_free_food_button";
constexpr const char* kPetsBack = "$top_back_btn/back_btn";
constexpr const char* kEventButton = "hud/events/$left_event_button";
constexpr const char* kEventBack = "event/back";
constexpr const char* kTrophySlot = "hud/bottom_panel/$down_trophy_btn";
constexpr const char* kTrophyClose = "trophy_info_window/root/button_close";

class MovedClock : public Home {
 protected:
  MovedClock() { quietEvents = false; }

  // The game again with the device's clock moved by `seconds`, up to the house at rest.
  void StartAgainMovedBy(double seconds) {
    double now = game->clock().UnixNow();
    Quit();
    launch.now = now + seconds;
    Launch();
    ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
    Tap("connect_group/play_btn");
    ComeToRest();
  }

  // What the player does at each date: takes the hourly coins when due and feeds the pet when its free food
  // is ready, each once, and back at the house.
  void ClaimAndFeed(const std::string& at) {
    const PlayerState& profile = Player::State();
    if (game->Until(kHourly, 2)) {
      Tap(kHourly);
      game->Wait(1);
      ExpectNoNegativeCount(at + ", in the hourly coins' window");
      if (game->Until(kClaim, 2)) {
        int claims = profile.Global().HourlyCoinsTakenCount();
        Tap(kClaim);
        ASSERT_NO_FATAL_FAILURE(ComeToRest());
        EXPECT_EQ(profile.Global().HourlyCoinsTakenCount(), claims + 1) << at;
        Tap(kHourly);
        EXPECT_FALSE(game->Until(kClaim, 1)) << at << ": the hourly coins are offered again at once";
      }
      if (game->Until(kClaimClose, 1)) Tap(kClaimClose);
      ASSERT_NO_FATAL_FAILURE(ComeToRest());
    }
    if (!game->Until(kPetSlot, 2)) return;
    Tap(kPetSlot);
    if (game->Until(kPetsBack, 5)) ExpectNoNegativeCount(at + ", on the pets' screen");
    if (game->Until(kFreeFood, 5) && profile.Pets().IsFreePetFoodReady()) {
      const PetState& pet = *profile.Pets().SelectedPet();
      int bought = pet.foodSecondsPurchased;
      game->Wait(0.6);
      Tap(kFreeFood);
      game->Wait(1);
      Tap(kFreeFood);
      game->Wait(1);
      EXPECT_EQ(profile.Pets().SelectedPet()->foodSecondsPurchased, bought + GameData::FreePetFoodFeedTime)
          << at << ": the free food fed once";
    }
    if (game->Until(kPetsBack, 3)) Tap(kPetsBack);
    ASSERT_NO_FATAL_FAILURE(ComeToRest());
  }

  // The event's screen and the trophy's window, opened from the house: they show no count below zero and
  // close back to a house at rest.
  void LookAtTheEventAndTheTrophy(const std::string& at) {
    for (auto [open, close, where] : {std::tuple{kEventButton, kEventBack, ", on the event's screen"},
                                      std::tuple{kTrophySlot, kTrophyClose, ", in the trophy's window"}}) {
      if (!game->Until(open, 1)) continue;
      Tap(open);
      ASSERT_TRUE(game->Until(close, 5)) << at << where << " never opened: " << Screen();
      game->Wait(1);
      ExpectNoNegativeCount(at + where);
      Tap(close);
      ASSERT_NO_FATAL_FAILURE(ComeToRest());
    }
  }

  // No counter or timer on screen shows a count below zero.
  void ExpectNoNegativeCount(const std::string& at) const {
    static const std::regex negative("(^|[^0-9A-Za-z])-[0-9]");
    for (const ScreenText& text : game->Texts())
      EXPECT_FALSE(std::regex_search(text.text, negative)) << at << ": " << text.path << " shows " << text.text;
  }
  // Takes what the house gives and closes what it shows, until only its play button waits.
  void ComeToRest() {
    Pilot pilot(*game);
    ASSERT_TRUE(pilot.ComeToRest(kStepsToRest)) << "the house never came to rest: " << Screen();
    EXPECT_TRUE(pilot.Settle() && game->WaitFor([] { return HomeLock::IsReady(); }, 10))
        << "the home lock stays " << static_cast<int>(HomeLock::state);
    ExpectNoNegativeCount("at the house");
  }
};

TEST_F(MovedClock, BackAndForthByDaysAndMonthsNothingGoesBelowZeroOrPaysTwiceAndTheHouseComesToRest) {
  std::mt19937 random(TrialSize("AMBREL_CLOCK_SEED", 5));
  const int starts = TrialSize("AMBREL_CLOCK_STARTS", 8);
  std::uniform_int_distribution<int> days(1, 6), months(1, 3), hours(0, 23);
  launch.now = kStart;
  ArriveAtHouse([](nlohmann::json& profile) { FillEveryFeature(profile, static_cast<int>(kStart)); });
  ASSERT_NO_FATAL_FAILURE(ComeToRest());
  ASSERT_EQ(ImpossibleCount(Player::State()), "");
  PaidMarks paid = PaidMarks::Of(Player::State());
  for (int start = 1; start <= starts; ++start) {
    // Backwards and forwards in turns, a little further forwards, and by months every third start.
    double move = start % 3 == 0 ? months(random) * 30 * kDay : days(random) * kDay;
    move = start % 2 ? -move : move * 1.5;
    ASSERT_NO_FATAL_FAILURE(StartAgainMovedBy(move + hours(random) * 3600));
    const PlayerState& profile = Player::State();
    std::string at = "start " + std::to_string(start) + ", moved by " + std::to_string(move / kDay) + " days to " +
                     Helpers::CurrentTime().FormatDate();
    std::printf("%s\n", at.c_str());
    EXPECT_EQ(ImpossibleCount(profile), "") << at;
    EXPECT_EQ(PaidMarks::Of(profile).TakenBackFrom(paid), "") << at;
    ASSERT_NO_FATAL_FAILURE(LookAtTheEventAndTheTrophy(at));
    ASSERT_NO_FATAL_FAILURE(ClaimAndFeed(at));
    EXPECT_EQ(ImpossibleCount(profile), "") << at << ", after the claim and the feeding";
    if (start % 2 == 0) {
      ASSERT_TRUE(PlayToTheNextWin(*game, 1)) << at << ": the next level was not won";
      ASSERT_NO_FATAL_FAILURE(ComeToRest());
      EXPECT_EQ(ImpossibleCount(profile), "") << at << ", after a level";
    }
    paid = PaidMarks::Of(Player::State());
  }
}

}  // namespace
}  // namespace ambrel
