#include <string>

#include "home/home_lock.h"
#include "home_journey.h"
#include "state/authored_records.h"
#include "state/game_data.h"
#include "state/init_options.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

constexpr double kDay = 86400;
// The day's box opens and lays out what it brings before it can be collected.
constexpr double kBoxOpening = 15;
constexpr const char* kOfferButton = "hud/top_panel/$top_special_offer/special_offer";

class Offers : public Home {
 protected:
  const GlobalState& Global() const { return Player::State().Global(); }
  double Now() const { return game->clock().UnixNow(); }

  // The game starts again with its clock this much later, and the player comes to the house.
  void RestartLater(double seconds) {
    launch.now = Now() + seconds;
    Launch();
    Arrive();
    // Each restart falls on a new day, whose box comes first; the start-up goes on once it is collected.
    if (game->Until("collect_button", kBoxOpening)) {
      Tap("collect_button");
      // Its coins fly to the counter before the lock is free again.
      ASSERT_TRUE(game->WaitFor([] { return HomeLock::IsReady(); }, kBoxOpening));
      game->Wait(kStartUp);
    }
  }

  // The offer of this start-up is shown by itself over the house with a day to run; closed, its button
  // counts down, and it is not shown again in this run.
  void ExpectPresented(const std::string& offer) {
    SCOPED_TRACE(offer);
    EXPECT_EQ(Global().ActiveMainOfferName(), offer);
    EXPECT_NEAR(Global().ActiveMainOfferDeadline().SecondsSinceEpoch(), Now() + GameData::SpecialOfferTime, 30);
    ASSERT_TRUE(game->Until("exit_button", 5)) << "the offer is shown by itself";
    Tap("exit_button");
    game->Wait(2);
    EXPECT_EQ(TextAt("$top_special_offer/special_offer/timer"), "23h 59m");
    EXPECT_EQ(HomeLock::state, HomeLock::EState::Ready);
    EXPECT_EQ(RevisitHouse(), offer) << "the same offer, not presented again";
  }

  // Back to the house in the same run, as after a level; the active offer then.
  std::string RevisitHouse() {
    HandOver::Instance().hooks.tryChangeScene({"house"});
    EXPECT_TRUE(game->Until("rooms/play_btn", kArrival));
    game->Wait(kStartUp + 1);
    EXPECT_FALSE(Shows("exit_button"));
    return Global().ActiveMainOfferName();
  }

  // The offer's countdown runs out on the home screen: it ends now, and its button goes.
  void LetTheOfferRunOut() {
    game->MoveClock(GameData::SpecialOfferTime);
    game->Wait(2);
    EXPECT_EQ(Global().ActiveMainOfferName(), "");
    EXPECT_FALSE(Shows(kOfferButton));
  }
};

// The starter packs come one a run, each a set wait after the previous one ended; a start-up before the
// wait is over brings nothing. After the fourth, the first start-up only closes the starter phase, and
// a special bundle follows once three days have passed.
TEST_F(Offers, TheStarterPacksComeOnScheduleAndThenABundle) {
  ArriveWith({{"levelsCompleted", 25}});
  ExpectPresented("starter_pack_1");
  LetTheOfferRunOut();
  EXPECT_EQ(RevisitHouse(), "") << "an offer was presented in this run";

  struct Due {
    const char* offer;
    double wait;
  };
  for (Due due : {Due{"starter_pack_2", kDay}, Due{"starter_pack_3", 2 * kDay}, Due{"starter_pack_4", 2 * kDay}}) {
    SCOPED_TRACE(due.offer);
    RestartLater(due.wait - 3600);
    EXPECT_EQ(Global().ActiveMainOfferName(), "") << "too early";
    EXPECT_FALSE(Shows("exit_button"));
    RestartLater(3600 + 60);
    ExpectPresented(due.offer);
    LetTheOfferRunOut();
  }

  RestartLater(3 * kDay + 60);
  EXPECT_EQ(Global().ActiveMainOfferName(), "");
  EXPECT_TRUE(Player::State().IsFeatureEnabled("starter_pack_completed"));
  HandOver::Instance().hooks.tryChangeScene({"house"});
  ASSERT_TRUE(game->Until("exit_button", kArrival)) << "the bundle comes at the next start-up";
  std::string bundle = Global().ActiveMainOfferName();
  bool isBundle = false;
  for (const auto& product : ShopProducts::LoadSpecialBundles()) isBundle |= product.name == bundle;
  EXPECT_TRUE(isBundle) << bundle;
}

// The presentation belongs to the run: a restart while the offer still runs shows it once more.
TEST_F(Offers, ARestartPresentsTheRunningOfferAgain) {
  ArriveWith({{"levelsCompleted", 25}});
  ExpectPresented("starter_pack_1");
  RestartLater(3600);
  ASSERT_TRUE(game->Until("exit_button", 5));
  EXPECT_EQ(Global().ActiveMainOfferName(), "starter_pack_1");
}

}  // namespace
}  // namespace ambrel
