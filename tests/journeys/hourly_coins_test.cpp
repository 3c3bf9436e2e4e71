#include <algorithm>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/tutorial.h"
#include "commands.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "features/coin_jar.h"
#include "features/collecting_button.h"
#include "game/application.h"
#include "home/home_lock.h"
#include "home_journey.h"
#include "platform/stand_in/notifications.h"
#include "rewards/coin_counter.h"
#include "services/ads_controller.h"
#include "state/game_settings.h"
#include "state/player.h"
#include "state/player_state.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

constexpr double kHour = 3600;
constexpr const char* kButton = "hud/$top_collecting_button";
constexpr const char* kClaim = "collecting_window/root/claim";
constexpr const char* kWatch = "collecting_window/root/watch";
constexpr const char* kClaimGroup = "collecting_window/root/text_claim";
constexpr const char* kClaimText = "collecting_window/root/text_claim/text";

// A player past the first lessons at the house; the profile's values are the test's.
class HourlyCoins : public Home {
 protected:
  void ArriveAt(int levels, bool collecting, int claims = 0) {
    int now = Now();
    ArriveAtHouse([&](nlohmann::json& profile) {
      profile["global"]["levelsCompleted"] = levels;
      profile["global"]["hourlyCoinsEnabled"] = collecting;
      profile["global"]["hourlyCoinsTakenCount"] = claims;
      profile["global"]["lastSessionTimestamp"] = now;
      profile["completedTutorials"] = {"tutorial_1", "tutorial_2", "single_lock", "multi_lock", "enter_location"};
    });
  }
  int Now() const { return static_cast<int>(game->clock().UnixNow()); }
  static CollectingButton* Button() { return Engine::Current().scenes().FindComponent<CollectingButton>(true); }
  bool Free() const {
    return game->WaitFor([] { return HomeLock::IsReady(); }, 10);
  }
  // Opens the window from the button and waits until it takes presses.
  bool OpenWindow() {
    if (!game->Until(kButton, 3)) return false;
    Tap(kButton);
    return game->Until(kClaim, 2);
  }
  int Coins() const { return Player::State().Global().Coins(); }
  bool ClaimFace() const { return Shows(std::string(kButton) + "/claim"); }
  // A level started and left: back at the house.
  void StartAndLeaveALevel() {
    Tap("rooms/play_btn");
    game->Wait(1);
    Tap("location_window/root/play_btn");
    ASSERT_TRUE(game->WaitFor([] { return FindTableProbe() && FindTableProbe()->StateName() == "Ready"; }, 15));
    game->Wait(2);  // the deal settles
    Tap("pause_button");
    ASSERT_TRUE(game->Until("pause_menu/root/leave", 3));
    Tap("pause_menu/root/leave");
  }
  // Starts again that much later, at the house.
  void RestartLater(double seconds) {
    launch.now = game->clock().UnixNow() + seconds;
    Launch();
    Arrive();
    // A new day's box comes first.
    if (game->Until("collect_button", 3)) {
      Tap("collect_button");
      ASSERT_TRUE(Free());
      game->Wait(kStartUp);
    }
  }
};

TEST_F(HourlyCoins, AtLevelFourteenAPlayedLevelBringsTheDialogueTheLessonAndTheFirstClaim) {
  ArriveAt(13, false);
  EXPECT_FALSE(Shows(kButton)) << "off until the lesson";
  EXPECT_FALSE(Shows("dialogue/shade")) << "no level was started in this run";
  // A level started and left: back at the house, the coins are introduced.
  StartAndLeaveALevel();
  ASSERT_TRUE(game->Until("dialogue/shade", 20));
  ReadDialogue();
  ASSERT_TRUE(game->Until(kButton, 3)) << "the lesson points at the button";
  ASSERT_TRUE(Tutorial::Instance()->IsActive());
  for (const ScreenButton& b : game->Buttons()) EXPECT_NE(b.path, "rooms/play_btn") << "only the button takes a tap";
  int before = Coins();
  Tap(kButton);
  ASSERT_TRUE(game->Until(kClaim, 3)) << "the first claim is due at once";
  EXPECT_EQ(TextAt(kClaimText).find("1500") != std::string::npos, true) << TextAt(kClaimText);
  double claimedAt = Now();
  Tap(kClaim);
  game->Wait(0.5);
  EXPECT_EQ(Coins(), before + 1500) << "credited before the coins fly";
  EXPECT_EQ(SavedGlobal("coins"), before + 1500);
  EXPECT_EQ(SavedGlobal("hourlyCoinsTakenCount"), 1);
  EXPECT_TRUE(Saved()["completedTutorials"].dump().find("hourly_coins") != std::string::npos);

  // Coins were collected: the house asks about reminders, and the next claim's is scheduled once allowed.
  ASSERT_TRUE(game->Until("permission_window/root/button_yes", 4));
  Tap("permission_window/root/button_yes");
  Tap("test_permission_request(Clone)/root/allow");
  ASSERT_TRUE(Free());
  game->Wait(1);
  const auto& scheduled = game->app().notificationService().Scheduled();
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_NEAR(static_cast<double>(scheduled[0].fireTime), claimedAt + kHour, 2) << "an hour after the claim";

  // The button counts down the hour, and turns to its claim by itself.
  EXPECT_FALSE(ClaimFace());
  EXPECT_EQ(TextAt(std::string(kButton) + "/normal/timer").substr(0, 3), "59m") << "about an hour to go";
  Tap(kButton);
  game->Wait(1);
  EXPECT_FALSE(Shows(kClaim)) << "nothing is due yet";
  game->MoveClock(kHour);
  game->Wait(1.5);
  EXPECT_TRUE(ClaimFace());
  ASSERT_TRUE(OpenWindow());
}

TEST_F(HourlyCoins, APlayerBelowLevelFourteenIsNotIntroduced) {
  ArriveAt(12, false);
  StartAndLeaveALevel();
  ASSERT_TRUE(game->Until("rooms/play_btn", 20));
  game->Wait(3);
  EXPECT_FALSE(Shows("dialogue/shade"));
  EXPECT_FALSE(Shows(kButton));
  EXPECT_FALSE(Player::State().Global().HourlyCoinsEnabled());
}

// The ad adds a flat 1500 only when watched to its end; a bonus trophy adds its 300 on every claim.
TEST_F(HourlyCoins, TheAdAndTheTrophyAddTheirBonusToTheClaim) {
  struct Case {
    const char* ad;
    const char* trophy;
    int paid;
  };
  for (const Case& c :
       {Case{"ad watched", "", 3000}, Case{"ad skipped", "", 1500}, Case{"ad watched", "strawberry", 3300}}) {
    SCOPED_TRACE(std::string(c.ad) + " " + c.trophy);
    ArriveAt(20, true);
    if (*c.trophy) {
      Player::State().ActivateEventTrophy(c.trophy, 7);
      game->Wait(0.1);
      RestartLater(1);
    }
    ASSERT_TRUE(game->WaitFor([] { return AdsController::Instance()->IsAdReady(); }, 20));
    ASSERT_TRUE(OpenWindow());
    ASSERT_TRUE(Shows(kWatch)) << "an ad is ready";
    int before = Coins();
    EXPECT_EQ(*AnswerCommand(*game, c.ad), R"({"ok":true})");
    Tap(kWatch);
    game->Wait(1);
    if (Shows(kClaim)) Tap(kClaim);  // not watched: the claim stays
    ASSERT_TRUE(Free());
    game->Wait(4);
    EXPECT_EQ(Coins(), before + c.paid);
    EXPECT_EQ(SavedGlobal("coins"), before + c.paid);
    EXPECT_EQ(SavedGlobal("hourlyCoinsTakenCount"), 1);
    Quit();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    Launch();
  }
}

// A trophy that changes the hourly coins departs during the visit: the button is drawn again as the coins
// now stand, whatever it showed before.
TEST_F(HourlyCoins, ATrophysDepartureRedrawsTheButton) {
  ArriveAt(20, true);
  Player::State().ActivateEventTrophy("strawberry", 1);
  game->Wait(0.1);
  RestartLater(1);
  ASSERT_TRUE(Free());
  CollectingButton* button = Button();
  ASSERT_TRUE(ClaimFace()) << "a first claim is due";
  button->object().At("claim").SetActive(false);
  button->object().At("normal").SetActive(true);
  game->MoveClock(86400);
  ASSERT_TRUE(game->WaitFor([&] { return Saved()["activeEventTrophy"]["awardExpired"].get<bool>(); }, 10));
  EXPECT_TRUE(button->object().At("claim").ActiveSelf());
  EXPECT_FALSE(button->object().At("normal").ActiveSelf());
}

// With a bonus trophy the claim's coins fly first; then the trophy's icon swings up and into the middle
// of the screen, the 300 bonus coins come out where it stands, and the icon goes back to its slot.
TEST_F(HourlyCoins, TheStrawberryBonusComesOutOfTheTrophyIconsFlight) {
  ArriveAt(20, true);
  Player::State().ActivateEventTrophy("strawberry", 7);
  game->Wait(0.1);
  RestartLater(1);
  Object* icon = game->FindActive("$down_trophy_btn/icon");
  ASSERT_NE(icon, nullptr) << "the trophy stands in its slot";
  CoinCounter* counter = Engine::Current().scenes().FindComponent<CoinCounter>();
  ASSERT_NE(counter, nullptr);
  const glm::vec3 home = icon->transform().LocalPosition(), scale = icon->transform().LocalScale();
  const glm::vec3 p = icon->transform().WorldPosition();
  ASSERT_GT(glm::length(glm::vec2(p)), 1) << "the slot is away from the middle";
  ASSERT_TRUE(OpenWindow());
  int before = Coins();
  Tap(kClaim);

  struct Frame {
    glm::vec2 at;
    int staged;
  };
  std::vector<Frame> frames;
  for (int frame = 0; frame < 6 * 60; ++frame) {
    game->Wait(Harness::kStep);
    int staged = 0;
    for (const Coin& coin : counter->Stage()) staged += coin.value;
    frames.push_back({glm::vec2(icon->transform().WorldPosition()), staged});
  }
  auto first = [&](auto holds) {
    auto found = std::find_if(frames.begin(), frames.end(), holds);
    return found == frames.end() ? -1 : static_cast<int>(found - frames.begin());
  };
  auto near = [](glm::vec2 a, glm::vec2 b, float within) { return glm::length(a - b) < within; };
  // The slot slides back in as the window closes; the flight starts from there.
  int back = first([&](const Frame& f) { return near(f.at, glm::vec2(p), 1e-3f); });
  ASSERT_GE(back, 0) << "the slot never came back";
  int leaves = static_cast<int>(std::find_if(frames.begin() + back, frames.end(),
                                             [&](const Frame& f) { return !near(f.at, glm::vec2(p), 1e-3f); }) -
                                frames.begin());
  int arrives = first([&](const Frame& f) { return near(f.at, glm::vec2(0), 1e-3f); });
  int bonus = first([](const Frame& f) { return f.staged == 300; });
  ASSERT_LT(leaves, static_cast<int>(frames.size())) << "the icon never flew";
  ASSERT_GT(arrives, leaves) << "the icon never reached the middle";
  EXPECT_GE(leaves, 85) << "the claim's own coins fly first";
  EXPECT_NEAR(arrives - leaves, 60, 3) << "a flight of one second";
  // Its way passes through the two points above and beside the slot.
  for (glm::vec2 point : {glm::vec2(p.x + std::abs(p.x) * 0.125f, p.y + std::abs(p.y) / 1.3f),
                          glm::vec2(p.x - std::abs(p.x) * 0.5f, p.y + std::abs(p.y) / 0.8f)})
    EXPECT_TRUE(std::any_of(frames.begin() + leaves, frames.begin() + arrives,
                            [&](const Frame& f) { return near(f.at, point, 0.4f); }))
        << "the flight misses " << point.x << ", " << point.y;
  ASSERT_GE(bonus, 0) << "no bonus coins came out";
  EXPECT_NEAR(bonus - leaves, 78, 3) << "1.3 s into the flight";
  EXPECT_TRUE(near(frames[static_cast<std::size_t>(bonus)].at, glm::vec2(0), 1e-3f)) << "out of the icon";

  // Back in its slot, whole, and the coins were paid once.
  EXPECT_TRUE(near(frames.back().at, glm::vec2(p), 1e-3f));
  EXPECT_NEAR(glm::length(icon->transform().LocalPosition() - home), 0, 1e-3);
  EXPECT_NEAR(icon->transform().LocalScale().x, scale.x, 1e-3);
  EXPECT_EQ(SavedGlobal("coins"), before + 1500 + 300);
}

TEST_F(HourlyCoins, TheTwentiethClaimOffersTheJarAndTheBoughtJarFillsAcrossRestarts) {
  ArriveAt(20, true, 19);
  ASSERT_TRUE(OpenWindow());
  const float claimLine = game->FindActive(kClaimGroup)->transform().LocalPosition().y;
  Tap(kClaim);
  ASSERT_TRUE(Free());
  GlobalState& global = Player::State().Global();
  EXPECT_EQ(global.ActiveMainOfferName(), CoinJar::kOffer);
  EXPECT_NEAR(Helpers::UnixTimeStampFromDate(global.ActiveMainOfferDeadline()), Now() + CoinJar::kOfferSeconds, 5);
  EXPECT_EQ(SavedGlobal("coinJarOfferedAt"), 20);

  // The house presents the offer; bought, the jar is revealed and flies into the button.
  ASSERT_TRUE(game->Until("card_coin_jar_offer(Clone)/button", 8));
  Tap("card_coin_jar_offer(Clone)/button");
  Tap("test_purchase_sheet(Clone)/root/deliver");
  ASSERT_TRUE(game->Until("inventory/window_base/root/collect_button", 10));
  Tap("inventory/window_base/root/collect_button");
  ASSERT_TRUE(game->WaitFor([] { return !LocalState::Instance().HasPlayerJustBoughtCoinJar; }, 10))
      << "the jar's flight";
  game->Wait(1.5);
  EXPECT_EQ(SavedGlobal("coinJarType"), 1);
  EXPECT_TRUE(ClaimFace()) << "a bought jar is full";
  EXPECT_TRUE(Shows(std::string(kButton) + "/claim/jar"));

  // Full until the first claim, at every start.
  RestartLater(1);
  EXPECT_TRUE(ClaimFace());
  ASSERT_TRUE(game->WaitFor([] { return AdsController::Instance()->IsAdReady(); }, 20));
  ASSERT_TRUE(OpenWindow());
  EXPECT_NE(TextAt(kClaimText).find("6000"), std::string::npos) << TextAt(kClaimText);
  EXPECT_FLOAT_EQ(game->FindActive(kClaimGroup)->transform().LocalPosition().y, claimLine)
      << "with an ad on offer the line keeps its place above the buttons";
  int before = Coins();
  Tap(kClaim);
  ASSERT_TRUE(Free());
  EXPECT_EQ(SavedGlobal("coins"), before + 6000);

  struct Later {
    double hours;
    int paid;
  };
  for (Later later : {Later{2.5, 3000}, Later{10, 6000}}) {
    SCOPED_TRACE(later.hours);
    RestartLater(later.hours * kHour);
    ASSERT_TRUE(OpenWindow()) << "a jar with coins in it can be emptied";
    EXPECT_NE(TextAt(kClaimText).find(std::to_string(later.paid)), std::string::npos) << TextAt(kClaimText);
    before = Coins();
    Tap(kClaim);
    ASSERT_TRUE(Free());
    EXPECT_EQ(SavedGlobal("coins"), before + later.paid);
  }
  // Emptied, the jar takes no press until its next unit.
  Tap(kButton);
  game->Wait(1);
  EXPECT_FALSE(Shows(kClaim));
}

}  // namespace
}  // namespace ambrel
