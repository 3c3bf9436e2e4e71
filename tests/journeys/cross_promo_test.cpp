/*
 * Checks when the cross-promotion window comes up over the home screen and what each way of
 * leaving it records. The fixture brings a profile home, catches opened links in a string and sets
 * the session's win count directly; the tests then wait for the window, leave it and read the
 * promotion state and the event queue. Wins and the time since the last showing decide together
 * whether it appears, so both are arranged before a wait.
 */
#include <string>

#include "app/game_controller.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "game/application.h"
#include "home/home_lock.h"
#include "home_journey.h"
#include "state/game_settings.h"
#include "state/init_options.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

constexpr double kDay = 86400;
constexpr const char* kClose = "cross_promo_window/root/button_close";
constexpr const char* kPlay = "cross_promo_window/root/button_play";
constexpr double kAppears = 3;

// A player two days in, at the house, who wins levels in this session.
class CrossPromo : public Home {
 protected:
  void SetUp() override {
    Home::SetUp();
    int now = static_cast<int>(game->clock().UnixNow());
    ArriveWith(
        {{"levelsCompleted", 20}, {"initTimestamp", now - static_cast<int>(2 * kDay)}, {"lastSessionTimestamp", now}});
    HandOver::Instance().hooks.openUrl = [this](const std::string& url) { opened = url; };
    game->Wait(kStartUp);
  }
  static void WinsThisSession(int wins) { LocalState::Instance().LevelsCompletedInSession = wins; }
  static const CrossPromoState& Promo() { return Player::State().CrossPromo(); }
  // Counts what is queued at this moment, so the number can fall once the queue is uploaded;
  // compare only readings taken close together.
  static int Accepted(const std::string& game) {
    int n = 0;
    for (const QueuedEvent& e : QueuedSince(""))
      n += e.body.value("event_name", "") == "cross_promo_accept" && e.body.value("place", "") == game;
    return n;
  }
  // The game of the promotion on screen.
  std::string Shown() const {
    for (const char* game : {"tessaly", "venmark"})
      if (Shows(std::string("cross_promo_window/root/image_root/") + game)) return game;
    return "";
  }
  // The checks run left to right: the play button is waited for, up to 3 seconds, only if the
  // scene is gone and the lock is ready.
  bool HomeGivenBack() const {
    return Engine::Current().scenes().Find("cross_promo") == nullptr && HomeLock::IsReady() &&
           game->Until("rooms/play_btn", 3);
  }
  std::string opened;
};

TEST_F(CrossPromo, EachWayOutCountsTheShowingOnceAndOnlyPlayIsAnAcceptance) {
  for (const char* way : {"shade", "close", "play"}) {
    SCOPED_TRACE(way);
    int before = Promo().Counter();
    // Each round of the loop shows the window again, so the last showing is put back to 0;
    // otherwise the pause after the previous round would hold it off.
    Player::State().CrossPromo().SetLastPromoTimestamp(0);
    WinsThisSession(3);
    ASSERT_TRUE(game->Until(kClose, kAppears));
    std::string promoted = Shown();
    ASSERT_FALSE(promoted.empty());
    EXPECT_FALSE(game->Until("rooms/play_btn", 0)) << "the home screen takes no tap";
    EXPECT_EQ(Promo().Counter(), before + 1);
    EXPECT_NEAR(Promo().LastPromoTimestamp(), Helpers::Now(), 2);
    int accepted = Accepted(promoted);
    opened.clear();
    if (std::string(way) == "shade") Tap("cross_promo_window/shade");
    if (std::string(way) == "close") Tap(kClose);
    if (std::string(way) == "play") Tap(kPlay);
    // Read while still queued: the uploader takes the queue every two seconds.
    EXPECT_EQ(Accepted(promoted), accepted + (std::string(way) == "play" ? 1 : 0));
    game->Wait(1.5);
    EXPECT_TRUE(HomeGivenBack());
    EXPECT_EQ(Promo().Counter(), before + 1);
    EXPECT_EQ(opened, std::string(way) == "play" ? CommonData::AppStoreLinkFor(EGameHelper::FromName(promoted)) : "");
  }
}

TEST_F(CrossPromo, ItStaysAwayThreeDaysAndAfterTimeAwayWantsThreeNewWins) {
  WinsThisSession(3);
  ASSERT_TRUE(game->Until(kClose, kAppears));
  Tap(kClose);
  game->Wait(2);
  EXPECT_FALSE(game->Until(kClose, 5)) << "not again so soon";

  game->MoveClock(3 * kDay + 60);
  ASSERT_TRUE(game->Until(kClose, kAppears)) << "three days on";
  Tap(kClose);
  game->Wait(2);

  game->MoveClock(3 * kDay + 60);
  // The three-day pause is already over here, so only the missing wins can keep the window away.
  // Losing focus, passing the session break by one second and regaining focus starts the new
  // session.
  game->app().Focus(false);
  game->MoveClock(GameController::sessionBreakLengthInSeconds + 1);
  game->app().Focus(true);
  EXPECT_FALSE(game->Until(kClose, 5)) << "a new session, no wins in it";
  WinsThisSession(3);
  EXPECT_TRUE(game->Until(kClose, kAppears));
}

}  // namespace
}  // namespace ambrel
