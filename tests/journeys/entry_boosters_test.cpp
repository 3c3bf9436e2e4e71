/*
 * Drives the level entry window in a running game and checks its booster slots, with their unlock
 * ceremony, free pack, lesson and quick shop, and its price with the ad's discount. Each test
 * writes a profile through Arrive, opens the window from the house, then taps objects by their
 * path. Results are read both from the screen and from the live Player state.
 * BoosterButton::isAnyBoosterUnlocking and HomeLock are shared by the whole home, so tests poll
 * them to learn when a ceremony or a window has come to rest.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "app/tutorial.h"
#include "app/window_base_old.h"
#include "commands.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "home/booster_button.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "journey.h"
#include "services/ads_controller.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/strings.h"

namespace ambrel {
namespace {

constexpr const char* kSlot = "location_window/root/normal/boosters/";
constexpr const char* kPrice = "location_window/root/cost/coins_value";
constexpr const char* kAds = "location_window/root/ads/";

// A player at the house, with the entry window's first lesson behind them.
class EntryWindow : public Journey {
 protected:
  // Both lists go by slot, the fan first and the joker third. A booster that should unlock in the
  // window is given as locked with a stock of zero, so that a stock of 3 later can only come from
  // its pack.
  void Arrive(int levels, const std::vector<bool>& unlocked, const std::vector<int>& stock, int coins = 20000) {
    ArriveAtHouse([&](nlohmann::json& profile) {
      profile["global"]["levelsCompleted"] = levels;
      profile["global"]["coins"] = coins;
      profile["global"]["boostersUnlocked"] = unlocked;
      profile["global"]["boostersQuantity"] = stock;
      // Replaces the whole list, so a lesson not named here counts as unseen; the activation
      // lesson is left out for the tests that wait for it.
      profile["completedTutorials"] = {"tutorial_1", "tutorial_2", "single_lock", "multi_lock", "enter_location"};
    });
    game->Wait(1);
  }
  // A failed ASSERT returns from this helper only, and the calling test goes on to its next line.
  // The play button can show before the window has settled, so tests that tap a slot wait a little
  // longer first.
  void OpenWindow() {
    Tap("rooms/play_btn");
    ASSERT_TRUE(game->Until("location_window/root/play_btn", 5));
  }
  static BoosterButton& Slot(int n) {
    return Engine::Current()
        .scenes()
        .FindComponent<Dashboard>()
        ->locationWindow->Root()
        .At("normal/boosters/" + std::to_string(n))
        .Need<BoosterButton>();
  }
  // Static, so that the lambdas without captures handed to WaitFor can call it.
  static int Held(EBooster b) { return Player::State().Global().BoosterQuantity(b); }
  // Reads the digits that end the label: in "x 500" the last other character stands at 1, so the
  // number starts at 2 and gives 500. The result is -1 when the text is empty, ends in something
  // other than a digit or holds digits alone, so the label needs some mark before its price.
  int PriceShown() const {
    std::string text = TextAt(kPrice);
    std::size_t digits = text.find_last_not_of("0123456789");
    return digits == std::string::npos || digits + 1 >= text.size() ? -1 : std::stoi(text.substr(digits + 1));
  }
};

TEST_F(EntryWindow, AtLevelTwentyFiveTheFanOpensWithItsFreePackAndItsLesson) {
  Arrive(24, {false, false, false}, {0, 0, 0});
  OpenWindow();
  ASSERT_TRUE(game->Until("booster_unlock_window/root/button", 6)) << "the ceremony opens the fan's window";
  EXPECT_TRUE(BoosterButton::isAnyBoosterUnlocking);
  EXPECT_EQ(Held(EBooster::Fan), 0);
  Tap("booster_unlock_window/root/button");
  game->Tap("booster_unlock_window/root/button");  // a second press changes nothing
  ASSERT_TRUE(game->WaitFor([] { return Tutorial::Instance()->IsActive(); }, 6)) << "the activation lesson";
  // Three and not six: the second press paid no second pack.
  EXPECT_EQ(Held(EBooster::Fan), 3);
  EXPECT_TRUE(Player::State().Global().IsBoosterUnlocked(EBooster::Fan));
  EXPECT_FALSE(Player::State().Global().IsBoosterUnlocked(EBooster::Magnet));
  EXPECT_FALSE(Slot(1).IsSelected()) << "a free pack ends unchosen";
  game->TapAt(Harness::CentreOf(Slot(1).object()));
  game->Wait(1);
  EXPECT_FALSE(Tutorial::Instance()->IsActive());
  EXPECT_TRUE(Slot(1).IsSelected()) << "the lesson's tap takes the fan along";
  EXPECT_FALSE(BoosterButton::isAnyBoosterUnlocking);
  // The slots toggle; a locked one only explains.
  Tap(std::string(kSlot) + "1");
  EXPECT_FALSE(Slot(1).IsSelected());
  Tap(std::string(kSlot) + "1");
  EXPECT_TRUE(Slot(1).IsSelected());
  Tap(std::string(kSlot) + "2");
  EXPECT_FALSE(Slot(2).IsSelected());
  game->Wait(0.5);
  EXPECT_NE(TextAt(std::string(kSlot) + "2/unlock_info/text").find("30"), std::string::npos);
  Tap("location_window/root/play_btn");
  EXPECT_TRUE(game->WaitFor([] { return Held(EBooster::Fan) == 2; }, 20)) << "the table spends the chosen fan";
}

// A window closed during the ceremony's first pause leaves the ceremony to the next opening, which
// runs it whole; the activation lesson is stored once it shows.
TEST_F(EntryWindow, AWindowClosedBeforeTheCeremonyBeginsLeavesItForTheNextOpening) {
  Arrive(24, {false, false, false}, {0, 0, 0});
  OpenWindow();
  ASSERT_TRUE(game->WaitFor([] { return BoosterButton::isAnyBoosterUnlocking; }, 6));
  Engine::Current().scenes().FindComponent<Dashboard>()->locationWindow->CloseWindow();
  ASSERT_TRUE(game->WaitFor([] { return HomeLock::IsReady(); }, 3));
  // Gives a ceremony that outlived its window time to show itself; checked at once, the lines
  // below could pass too early.
  game->Wait(2);
  EXPECT_FALSE(BoosterButton::isAnyBoosterUnlocking);
  EXPECT_FALSE(Shows("booster_unlock_window/root"));
  EXPECT_FALSE(Player::State().Global().IsBoosterUnlocked(EBooster::Fan));
  EXPECT_FALSE(Player::State().IsTutorialCompleted(ETutorial::BoosterActivation));

  game->Wait(1);
  OpenWindow();
  ASSERT_TRUE(game->Until("booster_unlock_window/root/button", 6)) << "the next opening runs it";
  Tap("booster_unlock_window/root/button");
  ASSERT_TRUE(game->WaitFor([] { return Tutorial::Instance()->IsActive(); }, 6));
  EXPECT_TRUE(Player::State().IsTutorialCompleted(ETutorial::BoosterActivation));
  EXPECT_EQ(Held(EBooster::Fan), 3);
}

// Started with no slot unlocking, the activation lesson shows nothing and is not stored as seen.
TEST_F(EntryWindow, TheActivationLessonWithNoSlotUnlockingIsNotStored) {
  // All three boosters are already unlocked, so no ceremony can start and no slot is unlocking
  // when the step is run by hand.
  Arrive(20, {true, true, true}, {1, 1, 1});
  OpenWindow();
  game->Wait(1);
  Tutorial::Instance()->RunStep(Tutorial::EStep::BoosterActivation);
  game->Wait(0.5);
  EXPECT_FALSE(Player::State().IsTutorialCompleted(ETutorial::BoosterActivation));
  for (const ScreenText& text : game->Texts()) EXPECT_NE(text.text, Strings::Get("tutorial_booster_activation"));
}

// The quest button takes no press while the fan's ceremony runs: the ceremony goes on in the entry window,
// shows its own window and pays its pack once; afterwards the quest button opens its window again.
TEST_F(EntryWindow, TheQuestButtonWaitsForTheFansCeremony) {
  Arrive(24, {false, false, false}, {0, 0, 0});
  OpenWindow();
  ASSERT_TRUE(game->WaitFor([] { return BoosterButton::isAnyBoosterUnlocking; }, 6));
  Tap("rooms/$down_quest_btn/quest_btn");
  ASSERT_TRUE(game->Until("booster_unlock_window/root/button", 6)) << "the ceremony goes on";
  EXPECT_FALSE(Shows("quest_window/root"));
  EXPECT_TRUE(Shows("location_window/root"));
  Tap("booster_unlock_window/root/button");
  ASSERT_TRUE(game->WaitFor([] { return Held(EBooster::Fan) == 3; }, 6));
  ASSERT_TRUE(game->WaitFor([] { return !BoosterButton::isAnyBoosterUnlocking; }, 6));
  game->Wait(2);
  // Read again after two more seconds, so that a late second payment would show as 6.
  EXPECT_EQ(Held(EBooster::Fan), 3);

  // Whatever lesson the pack brought is passed over; the entry window then gives way to the quest.
  if (Tutorial::Instance()->IsActive()) game->TapAt(Harness::CentreOf(Slot(1).object()));
  game->Wait(1);
  Tap("rooms/$down_quest_btn/quest_btn");
  EXPECT_TRUE(game->Until("quest_window/root/close", 5));
}

// After a win the window first shows the task's progress, and its ceremony waits behind it. Closed and
// opened again meanwhile, the first opening's turn still comes, over the second one's running ceremony:
// that ceremony must go on, show its window and give the lock back, so the window closes by a tap.
TEST_F(EntryWindow, ASecondOpeningWhileTheFirstStillRunsLetsTheJokerUnlockAndTheWindowClose) {
  Arrive(34, {true, true, false}, {3, 3, 0});
  Tap("shop/card_starter_offer(Clone)/exit_button");
  ASSERT_TRUE(game->WaitFor([] { return HomeLock::IsReady(); }, 5));
  game->Wait(1);
  LocalState::Instance().showTaskProgress = true;
  OpenWindow();
  // The pointer is used again after the second opening, which counts on the dashboard keeping one
  // window object for both.
  auto* window = Engine::Current().scenes().FindComponent<Dashboard>()->locationWindow.Get();
  ASSERT_TRUE(game->WaitFor([window] { return window->IsWindowReady(); }, 3));
  // An ASSERT, because the case exists only if the window closes before the first opening has
  // started its ceremony.
  ASSERT_FALSE(BoosterButton::isAnyBoosterUnlocking) << "the progress is still shown";
  Tap("location_window/root/close");
  ASSERT_TRUE(game->WaitFor([] { return HomeLock::IsReady(); }, 3));
  OpenWindow();
  ASSERT_TRUE(game->Until("booster_unlock_window/root/button", 8)) << "the joker's window opens";
  Tap("booster_unlock_window/root/button");
  ASSERT_TRUE(game->WaitFor([] { return Held(EBooster::Joker) == 3; }, 6));
  EXPECT_TRUE(Player::State().Global().IsBoosterUnlocked(EBooster::Joker));
  EXPECT_FALSE(BoosterButton::isAnyBoosterUnlocking);
  ASSERT_TRUE(game->WaitFor([] { return Tutorial::Instance()->IsActive(); }, 6)) << "the activation lesson";
  game->TapAt(Harness::CentreOf(Slot(3).object()));
  ASSERT_TRUE(game->WaitFor([window] { return window->IsWindowReady(); }, 3));
  Tap("location_window/root/close");
  EXPECT_TRUE(game->WaitFor([] { return HomeLock::IsReady(); }, 3)) << "the window closes by a tap";
}

TEST_F(EntryWindow, AnEmptySlotSellsOnePackHoweverFastTheTaps) {
  Arrive(20, {true, true, true}, {0, 1, 1});
  OpenWindow();
  game->Wait(1);
  int coins = Player::State().Global().Coins();
  Tap(std::string(kSlot) + "1");
  ASSERT_TRUE(game->Until("booster_quick_shop/root/button", 3));
  // If each of the four presses counted, 12 fans would be held and four packs paid; the later
  // checks allow one pack of 3.
  for (int i = 0; i < 4; ++i) game->Tap("booster_quick_shop/root/button");
  game->Tap(std::string(kSlot) + "1");
  game->Tap("location_window/shade");
  ASSERT_TRUE(game->WaitFor([] { return HomeLock::IsState(HomeLock::EState::EnterLocationWindow); }, 5));
  game->Wait(0.5);
  // The pack costs three buy-ins: at a buy-in of 400 the coins fall by 1200, once. The sum is
  // written out here instead of taken from BoostersPrice, and the next line ties the two together.
  EXPECT_EQ(Player::State().Global().Coins(), coins - 3 * GameData::CurrentBuyInAmount());
  EXPECT_EQ(GameData::BoostersPrice(), 3 * GameData::CurrentBuyInAmount());
  EXPECT_EQ(Held(EBooster::Fan), 3);
  EXPECT_TRUE(Slot(1).IsSelected()) << "a bought pack ends chosen";
  EXPECT_TRUE(Shows("location_window/root/play_btn")) << "the shade did nothing during the flight";
}

TEST_F(EntryWindow, OnTheFirstLevelsEverySlotIsOffAndSaysSo) {
  // Every booster is unlocked and in stock, so the low level alone can be what turns the slots
  // off.
  Arrive(2, {true, true, true}, {1, 1, 1});
  OpenWindow();
  game->Wait(1);
  for (int n = 1; n <= 3; ++n) {
    Tap(std::string(kSlot) + std::to_string(n));
    game->Wait(0.4);
    EXPECT_FALSE(Slot(n).IsSelected());
    EXPECT_EQ(TextAt(std::string(kSlot) + std::to_string(n) + "/unlock_info/text"),
              Strings::Get("booster_unavailable"));
  }
}

TEST_F(EntryWindow, AWatchedAdLowersThePriceForTenMinutesAndATicketHoldsIt) {
  Arrive(20, {true, true, true}, {1, 1, 1});
  ASSERT_TRUE(game->WaitFor([] { return AdsController::Instance()->IsAdReady(); }, 20));
  OpenWindow();
  game->Wait(1);
  // LevelEntryCost follows the running discount, so the full price has to be kept before the ad is
  // watched.
  int full = GameData::LevelEntryCost();
  EXPECT_EQ(PriceShown(), full);
  ASSERT_TRUE(Shows(std::string(kAds) + "button"));
  EXPECT_EQ(*AnswerCommand(*game, "ad watched"), R"({"ok":true})");
  Tap(std::string(kAds) + "button");
  game->Wait(2);
  int lowered = GameData::LevelEntryCost();
  // Repeats the cut to a whole number: a cost of 250 at a multiplier of 0.75 gives 187.5 and so
  // 187, where rounding would give 188.
  EXPECT_EQ(lowered, static_cast<int>(static_cast<float>(full) * GameData::AdsEnterLevelDiscountMultiplier));
  EXPECT_EQ(PriceShown(), lowered) << "rolled down";
  EXPECT_TRUE(Shows(std::string(kAds) + "discount"));
  EXPECT_FALSE(Shows(std::string(kAds) + "button"));
  // About two of the 600 seconds have passed, so the counter reads some 9m 58s; only the minutes
  // are compared, as the seconds depend on timing.
  EXPECT_EQ(TextAt(std::string(kAds) + "timer/counter").substr(0, 3), "9m ") << "ten minutes from the ad";
  EXPECT_TRUE(HomeLock::IsState(HomeLock::EState::EnterLocationWindow));

  // A ticket holds the discount: its countdown stands while the ticket is kept.
  Player::State().Global().SetLevelTickets(1);
  game->Wait(1.5);
  Tap("location_window/root/close");
  game->Wait(1.5);
  OpenWindow();
  game->Wait(1);
  std::string held = TextAt(std::string(kAds) + "timer/counter");
  EXPECT_TRUE(Shows(std::string(kAds) + "timer/inactive_timer_sprite"));
  game->MoveClock(120);
  game->Wait(2);
  EXPECT_EQ(TextAt(std::string(kAds) + "timer/counter"), held);
  // The discount began at 600 seconds. Had the 120 skipped seconds been counted, at most 480 would
  // be left, below the 500 asked for.
  EXPECT_GT(Player::State().Global().EnterLevelDiscountTimeRemaining(), 500);

  // Spent again, the ticket lets it run out, and the price rolls back up.
  Player::State().Global().SetLevelTickets(0);
  game->Wait(1.5);
  Tap("location_window/root/close");
  game->Wait(1.5);
  OpenWindow();
  game->Wait(1);
  // Moves the clock by the discount's whole length, which outlasts whatever part of it was held
  // back.
  game->MoveClock(GameData::AdsDiscountTime);
  game->Wait(2.5);
  EXPECT_EQ(PriceShown(), full);
  EXPECT_TRUE(Shows(std::string(kAds) + "button")) << "the ad is offered again";
}

}  // namespace
}  // namespace ambrel
