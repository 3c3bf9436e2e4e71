#include <functional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/asset_references.h"
#include "app/button_standard.h"
#include "app/pagers.h"
#include "app/scene_controller.h"
#include "app/tutorial.h"
#include "app/window_base_old.h"
#include "commands.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "features/challenge_view.h"
#include "game/application.h"
#include "home/booster_button.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home/trophy_slot.h"
#include "home_journey.h"
#include "services/ads_controller.h"
#include "state/feature_states.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/init_options.h"
#include "state/layout_data.h"
#include "state/player.h"
#include "state/player_state.h"
#include "state/strings.h"
#include "table/challenge_sequencer.h"

namespace ambrel {
namespace {

constexpr const char* kAllPlaces = R"(["paris","new_york","alps","greece","hawaii","japan","savanna","siberia"])";
constexpr const char* kChallengesButton = "$down_challenges_button/challenges_btn";
constexpr const char* kNewYork = "challenges/selector/pages/new_york/content/available";
constexpr const char* kLocationWindow = "unlock_location_window";
constexpr const char* kEntryWindow = "enter_challenge_window";
constexpr const char* kBoard = "challenges/pyramid_root";
constexpr double kSettle = 8;

class Challenges : public Home {
 protected:
  // A player past every lesson of the story, with every place open; `challenges` holds the boards'
  // records as the profile stores them.
  void ArriveAt(int levels, int stars, nlohmann::json challenges = nlohmann::json::array(), bool enabled = true,
                const std::function<void(nlohmann::json&)>& edit = {}) {
    ArriveAtHouse([&](nlohmann::json& profile) {
      profile["global"]["levelsCompleted"] = levels;
      profile["global"]["totalLevelsCompleted"] = levels;
      profile["global"]["totalStars"] = stars;
      profile["global"]["challengesEnabled"] = enabled;
      profile["unlockedLocations"] = nlohmann::json::parse(kAllPlaces);
      profile["challenges"]["challengesSetsState"] = challenges;
      for (const char* lesson : {"enter_location", "tutorial_challenges"})
        profile["completedTutorials"].push_back(lesson);
      if (edit) edit(profile);
    });
  }

  static nlohmann::json Board(const std::string& location, bool unlocked, int completed, bool rewardWaiting = false) {
    return {{"location", location},
            {"isSetUnlocked", unlocked},
            {"challengesCompleted", completed},
            {"isRewardWaiting", rewardWaiting}};
  }

  // Until the home screen is free again: the lock Ready and the house past its start-up.
  bool Free(double seconds = kSettle) {
    return game->WaitFor(
        [] {
          return HomeLock::IsReady() && HouseController::state == HouseController::EHouseState::Ready &&
                 !(Tutorial::Instance() && Tutorial::Instance()->IsActive());
        },
        seconds);
  }

  // Taps through whatever the house's start-up presents (an offer, the new quest) until it is free.
  void Settle() {
    for (int tries = 0; tries < 60 && !Free(0.5); ++tries)
      for (const char* catcher : {"dialogue/shade", "tap_window/shade", "envelope_window/shade", "shop/root/exit",
                                  "exit_button", "base_root/button_no", "negative_root/button_ok", "root/close"})
        if (Shows(catcher)) {
          game->Tap(catcher);
          break;
        }
    std::string buttons;
    for (const ScreenButton& b : game->Buttons()) buttons += b.path + " ";
    ASSERT_TRUE(Free()) << "lock " << static_cast<int>(HomeLock::state) << ", house "
                        << static_cast<int>(HouseController::state) << ", buttons " << buttons;
  }

  // Taps the house's way from the rooms to the challenges.
  // A finished set's reward is shown at once, holding the home screen meanwhile.
  void OpenChallenges(bool rewardShown = false) {
    Settle();
    ASSERT_TRUE(game->Until(kChallengesButton, 5));
    Tap(kChallengesButton);
    ASSERT_TRUE(game->WaitFor([&] { return Shows("challenges"); }, 5));
    if (!rewardShown) ASSERT_TRUE(game->Until("$down_challenges_back/back_btn", 5) && Free());
  }

  // The level end's way home: the house starts again, on the challenges. The lock is free before the
  // change to the challenges has cleared, and the table ends later than that.
  void ComeBackFromTheTable() {
    ASSERT_TRUE(game->WaitFor([] { return !SceneController::Instance()->IsChanging(); }, 5));
    ASSERT_TRUE(HandOver::Instance().hooks.tryChangeScene({"house"}));
    ASSERT_TRUE(game->WaitFor([] { return HouseController::state != HouseController::EHouseState::Ready; }, 5));
    ASSERT_TRUE(game->Until("$down_challenges_back/back_btn", 10));
    ASSERT_TRUE(Free());
  }

  void OpenBoard(const std::string& location) {
    std::string open = "challenges/selector/pages/" + location + "/content/available/unlocked/button";
    if (!Shows(open)) {
      game->Drag({4, -1}, {-4, -1}, 0.6);  // the carousel turns to it if it is not centred
    }
    ASSERT_TRUE(game->Until(open, 5)) << open;
    // The button takes presses once it has faded in.
    ASSERT_TRUE(game->WaitFor([&] { return game->FindActive(open)->Need<ButtonStandard>().Enabled(); }, 2));
    Tap(open);
    ASSERT_TRUE(Free());
  }

  ChallengesSetState& Record(const std::string& location) {
    return *Player::State().Challenges().GetChallengesSetState(location);
  }

  // The cell of the challenge, counted within its set, on the board's page of that set.
  std::string Cell(int set, int cell, const char* face) const {
    return std::string(kBoard) + "/" + std::to_string(set) + "/root/unlocked/pyramid/" + std::to_string(cell) + "/" +
           face;
  }
};

// The story reaches the challenges at level 38: a dialogue, a lesson at the new button, then the lesson
// that buys New York's first set in the window that pictures its dog; however fast the taps, the set
// costs 30 stars once, the lock swings away and the board opens on its first cell.
TEST_F(Challenges, TheStoryOpensTheChallengesAndTheFirstSetIsBoughtOnce) {
  ArriveAt(GameData::ChallengeUnlockLevel, 37, nlohmann::json::array(), false);
  ASSERT_TRUE(game->Until("dialogue/shade", 10));
  ReadDialogue();
  ASSERT_TRUE(game->Until(kChallengesButton, 5));
  ASSERT_TRUE(Tutorial::Instance()->IsActive());
  Tap(kChallengesButton);

  std::string unlock = std::string(kNewYork) + "/locked/button";
  ASSERT_TRUE(game->Until(unlock, 8));
  EXPECT_TRUE(Tutorial::Instance()->IsActive()) << "the lesson points at New York's unlock";
  Tap(unlock);
  ASSERT_TRUE(game->WaitFor([&] { return Shows(std::string(kLocationWindow) + "/root/button_stars"); }, 3));
  auto* pet = game->FindActive(std::string(kLocationWindow) + "/root/pet")->Get<SpriteRenderer>();
  EXPECT_EQ(pet->picture.sprite, "dog");
  // Taps during the opening, then again and again while it closes.
  auto& window = game->FindActive(kLocationWindow)->Need<WindowBaseOld>();
  glm::vec2 buy{0, -2.8f};  // where the button stands once the window is open
  game->TapAt(buy);
  EXPECT_EQ(Player::State().Global().TotalStars(), 37) << "nothing is bought while the window opens";
  ASSERT_TRUE(game->WaitFor([&] { return window.IsWindowReady(); }, 3));
  ASSERT_NEAR(Harness::CentreOf(*game->FindActive(std::string(kLocationWindow) + "/root/button_stars")).y, buy.y, 1e-3);
  for (int tap = 0; tap < 12; ++tap) {
    game->TapAt(buy);
    game->Wait(0.05);
  }
  EXPECT_EQ(Player::State().Global().TotalStars(), 7);
  EXPECT_TRUE(Record("new_york").isSetUnlocked);
  EXPECT_EQ(SavedGlobal("totalStars"), 7);

  ASSERT_TRUE(Free());
  EXPECT_FALSE(Shows(std::string(kNewYork) + "/locked/lock")) << "the lock swung away";
  OpenBoard("new_york");
  EXPECT_TRUE(Shows(Cell(1, 1, "current")));
  EXPECT_TRUE(Shows(std::string(kBoard) + "/1/root/unlocked/pointer"));
  EXPECT_TRUE(Shows("$down_challenges_play_btn/play_btn"));
}

// On the board the next set's window buys once however fast the taps: during its opening nothing, then
// 30 stars once though the player holds enough for two, and the new set's board is playable.
TEST_F(Challenges, FastTapsOnTheBoardsSetWindowTakeThirtyStarsOnce) {
  ArriveAt(60, 65, nlohmann::json::array({Board("new_york", false, 10)}));
  OpenChallenges();
  OpenBoard("new_york");
  std::string unlock = std::string(kBoard) + "/2/root/locked/button";
  ASSERT_TRUE(game->Until(unlock, 5)) << "the second set is offered";
  Tap(unlock);
  constexpr const char* kSetWindow = "unlock_challenges_set_window";
  ASSERT_TRUE(game->WaitFor([&] { return Shows(std::string(kSetWindow) + "/root/button_stars"); }, 3));
  EXPECT_TRUE(HomeLock::IsState(HomeLock::EState::UnlockChallengeWindow));
  auto& window = game->FindActive(kSetWindow)->Need<WindowBaseOld>();
  glm::vec2 buy{0, -2.55f};  // where the button stands once the window is open
  game->TapAt(buy);
  game->TapAt(buy);
  EXPECT_EQ(Player::State().Global().TotalStars(), 65) << "nothing is bought while the window opens";
  ASSERT_TRUE(game->WaitFor([&] { return window.IsWindowReady(); }, 3));
  ASSERT_NEAR(Harness::CentreOf(*game->FindActive(std::string(kSetWindow) + "/root/button_stars")).y, buy.y, 1e-3);
  for (int tap = 0; tap < 12; ++tap) {
    game->TapAt(buy);
    if (tap % 3 == 0) game->TapAt(buy);
    game->Wait(0.05);
  }
  EXPECT_EQ(Player::State().Global().TotalStars(), 35);
  EXPECT_TRUE(Record("new_york").isSetUnlocked);
  EXPECT_EQ(SavedGlobal("totalStars"), 35);

  ASSERT_TRUE(Free());
  EXPECT_EQ(Player::State().Global().TotalStars(), 35);
  EXPECT_FALSE(Shows(std::string(kBoard) + "/2/root/locked/lock")) << "the lock swung away";
  EXPECT_FALSE(Shows(unlock)) << "the bought set is offered no more";
  EXPECT_TRUE(Shows(Cell(2, 1, "current")));
  EXPECT_TRUE(Shows("$down_challenges_play_btn/play_btn"));
}

// The set's button is pressed as the board slides on to the next page: the set bought is the one
// pressed, its own page unlocks, the next page keeps its lock, and the set is not sold again.
TEST_F(Challenges, ASetBoughtAsTheBoardSlidesOnUnlocksItsOwnPageOnce) {
  ArriveAt(60, 65, nlohmann::json::array({Board("new_york", false, 10)}));
  OpenChallenges();
  OpenBoard("new_york");
  std::string unlock = std::string(kBoard) + "/2/root/locked/button";
  ASSERT_TRUE(game->Until(unlock, 5));
  glm::vec2 at = Harness::CentreOf(*game->FindActive(unlock));
  Tap("challenges_pyramid_board/arrow_right");
  game->Wait(0.1);
  // Followed as it slides away, still on the screen.
  glm::vec2 sliding = Harness::CentreOf(*game->FindActive(unlock));
  ASSERT_LT(std::abs(sliding.x), 9.6f);
  game->TapAt(sliding);
  constexpr const char* kBuy = "unlock_challenges_set_window/root/button_stars";
  ASSERT_TRUE(game->Until(kBuy, 3));
  Tap(kBuy);
  ASSERT_TRUE(Free());
  EXPECT_EQ(Player::State().Global().TotalStars(), 35);
  EXPECT_TRUE(Shows(std::string(kBoard) + "/3/root/locked/lock")) << "the next set keeps its lock";
  EXPECT_FALSE(Shows(std::string(kBoard) + "/2/root/locked")) << "the bought set's page unlocked";
  EXPECT_TRUE(Shows(Cell(2, 1, "current")));

  Tap("challenges_pyramid_board/arrow_left");
  game->Wait(1);
  EXPECT_FALSE(Shows(unlock));
  game->TapAt(at);
  game->Wait(1);
  EXPECT_FALSE(Shows(kBuy)) << "a bought set is not offered again";
  EXPECT_EQ(Player::State().Global().TotalStars(), 35);
}

// Coins are counted in entry prices, which depend on the player's level.
// The lesson that buys New York's first set turns the carousel to New York, though another place's
// open set would have it start elsewhere; once the set is bought elsewhere, the lesson is over unseen.
TEST_F(Challenges, TheFirstSetsLessonTurnsToNewYork) {
  ArriveAt(60, 40, nlohmann::json::array({Board("paris", true, 2), Board("new_york", false, 0)}));
  OpenChallenges(true);
  std::string unlock = std::string(kNewYork) + "/locked/button";
  ASSERT_TRUE(game->Until(unlock, 5));
  EXPECT_TRUE(Tutorial::Instance()->IsActive());
  EXPECT_EQ(game->FindActive("challenges/selector")->Need<UiSlidePager>().CurrentPage(), 1);
  Tap(unlock);
  ASSERT_TRUE(game->WaitFor([&] { return Shows(std::string(kLocationWindow) + "/root/button_stars"); }, 3));
  EXPECT_TRUE(Player::State().IsTutorialCompleted(ETutorial::UnlockChallenges_2));
}

// Each centred page shows its place's bar; turned away, the bar goes with the page's buttons, also
// on a place whose first set is still to buy.
TEST_F(Challenges, TurningThePageTakesTheBarAway) {
  ArriveAt(60, 40, nlohmann::json::array({Board("new_york", false, 0), Board("alps", false, 0)}));
  Player::State().CompleteTutorial(ETutorial::UnlockChallenges_2);
  OpenChallenges();
  auto bar = [](const std::string& place) { return "challenges/selector/pages/" + place + "/content/progress_bar"; };
  ASSERT_TRUE(game->WaitFor([&] { return Shows(bar("new_york")); }, 3));
  game->Drag({4, -1}, {-4, -1}, 0.6);
  auto* view = Engine::Current().scenes().FindComponent<ChallengeView>();
  ASSERT_TRUE(game->WaitFor([&] { return view->SelectedLocation() != "new_york"; }, 3));
  ASSERT_TRUE(game->WaitFor([&] { return Shows(bar(view->SelectedLocation())); }, 3));
  game->Wait(0.3);
  EXPECT_FALSE(Shows(bar("new_york")));
}

struct Payment {
  const char* name;
  int tickets, prices;
  int ticketsAfter, pricesAfter;
  bool entered;
};

class ChallengeEntries : public Challenges, public ::testing::WithParamInterface<Payment> {};

// The entry window shows the challenge's sequence; entering takes a ticket when one is held, else
// coins, and short of both it opens the shop and takes nothing.
TEST_P(ChallengeEntries, TakeOneTicketElseCoins) {
  const Payment& p = GetParam();
  ArriveAt(60, 40, nlohmann::json::array({Board("new_york", true, 3)}));
  int price = GameData::LevelEntryCost();
  Player::State().Global().SetLevelTickets(p.tickets);
  Player::State().Global().SetCoins(p.prices * price + (p.entered ? 0 : price - 1));
  OpenChallenges();
  OpenBoard("new_york");
  Tap("$down_challenges_play_btn/play_btn");
  std::string enter = std::string(kEntryWindow) + "/root/enter_btn";
  ASSERT_TRUE(game->Until(enter, 3));
  const LayoutData* layout = GameData::GetLayoutFromPlaylist(EPlaylist::Challenge_NewYork, 3);
  auto* sequence =
      game->FindActive(std::string(kEntryWindow) + "/root/normal/challenge_sequencer")->Get<ChallengeSequencer>();
  EXPECT_EQ(sequence->GetSequenceSymbols(), GameData::GetSequenceSymbols(layout->challengeSequence));
  EXPECT_NE(TextAt(std::string(kEntryWindow) + "/root/title/label").find("4"), std::string::npos);

  Tap(enter);
  game->Wait(0.1);
  game->Tap(enter);  // a second tap while the screen fades pays nothing more
  GlobalState& global = Player::State().Global();
  EXPECT_EQ(global.LevelTickets(), p.ticketsAfter);
  EXPECT_EQ(global.Coins(), p.pricesAfter * price + (p.entered ? 0 : price - 1));
  if (p.entered) {
    ASSERT_TRUE(game->WaitFor(
        [&] {
          std::vector<std::string> scenes = game->Scenes();
          return std::ranges::find(scenes, "solitaire_new") != scenes.end();
        },
        10));
  } else {
    ASSERT_TRUE(game->WaitFor([&] { return Shows("shop/root/exit"); }, 5));
    // The shop holds the home screen after the entry window has gone, so a back key only closes it.
    ASSERT_TRUE(game->WaitFor([&] { return !Shows(kEntryWindow); }, 3));
    EXPECT_TRUE(HomeLock::IsState(HomeLock::EState::Shop));
    Tap("shop/root/exit");
    EXPECT_TRUE(Free());
    EXPECT_FALSE(Shows("exit_window/root/no"));
  }
}

INSTANTIATE_TEST_SUITE_P(Challenges, ChallengeEntries,
                         ::testing::Values(Payment{"ATicket", 2, 3, 1, 3, true}, Payment{"Coins", 0, 3, 0, 2, true},
                                           Payment{"ExactCoins", 0, 1, 0, 0, true},
                                           Payment{"NeitherOpensTheShop", 0, 0, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The entry window of New York's next challenge, opened from its board.
class ChallengeEntryWindow : public Challenges {
 protected:
  void OpenEntryWindow() {
    OpenChallenges();
    OpenBoard("new_york");
    Tap("$down_challenges_play_btn/play_btn");
    ASSERT_TRUE(game->Until(std::string(kEntryWindow) + "/root/enter_btn", 3));
    game->Wait(0.5);
  }
  static std::string At(const std::string& part) { return std::string(kEntryWindow) + "/root/" + part; }
  static std::string Slot(int n) { return At("normal/boosters/" + std::to_string(n)); }
  BoosterButton& SlotButton(int n) const { return game->FindActive(Slot(n))->Need<BoosterButton>(); }
  // The coin price on show; -1 when it shows none.
  int PriceShown() const {
    std::string text = TextAt(At("cost/coins_value"));
    std::size_t digits = text.find_last_not_of("0123456789");
    return digits == std::string::npos || digits + 1 >= text.size() ? -1 : std::stoi(text.substr(digits + 1));
  }
  static int Held(EBooster b) { return Player::State().Global().BoosterQuantity(b); }
  bool AtTheTable(double seconds) {
    return game->WaitFor(
        [&] {
          std::vector<std::string> scenes = game->Scenes();
          return std::ranges::find(scenes, "solitaire_new") != scenes.end();
        },
        seconds);
  }
};

// The slots choose what the challenge takes along: an empty one sells one pack however fast the taps,
// a locked one tells its level and never opens here, and the table spends what was chosen.
TEST_F(ChallengeEntryWindow, TakesTheChosenBoostersAlongAPackBoughtOnTheSpotIncluded) {
  ArriveAt(60, 40, nlohmann::json::array({Board("new_york", true, 3)}));
  GlobalState& global = Player::State().Global();
  global.UnlockBooster(EBooster::Fan);
  global.UnlockBooster(EBooster::Joker);
  global.AddBooster(EBooster::Joker, 2);
  global.SetCoins(20000);
  ASSERT_EQ(Held(EBooster::Fan), 0);
  ASSERT_TRUE(Game::CanUnlockBoosterNow(EBooster::Magnet)) << "the story entry would open the magnet";
  OpenEntryWindow();
  int coins = global.Coins();

  Tap(Slot(1));
  ASSERT_TRUE(game->Until("booster_quick_shop/root/button", 3));
  for (int i = 0; i < 4; ++i) game->Tap("booster_quick_shop/root/button");
  game->Tap(Slot(1));
  game->Tap(std::string(kEntryWindow) + "/shade");
  ASSERT_TRUE(game->WaitFor([] { return HomeLock::IsState(HomeLock::EState::EnterChallengeWindow); }, 5));
  game->Wait(0.5);
  EXPECT_EQ(global.Coins(), coins - GameData::BoostersPrice());
  EXPECT_EQ(Held(EBooster::Fan), 3);
  EXPECT_TRUE(SlotButton(1).IsSelected()) << "a bought pack ends chosen";
  EXPECT_TRUE(Shows(At("enter_btn"))) << "the shade did nothing during the flight";

  Tap(Slot(2));
  game->Wait(0.5);
  EXPECT_NE(TextAt(Slot(2) + "/unlock_info/text").find("30"), std::string::npos);
  EXPECT_FALSE(BoosterButton::isAnyBoosterUnlocking);
  EXPECT_FALSE(global.IsBoosterUnlocked(EBooster::Magnet));
  Tap(Slot(3));
  EXPECT_TRUE(SlotButton(3).IsSelected());

  int price = GameData::LevelEntryCost();
  Tap(At("enter_btn"));
  game->Tap(At("enter_btn"));
  EXPECT_EQ(global.Coins(), coins - GameData::BoostersPrice() - price) << "paid once";
  ASSERT_TRUE(AtTheTable(10));
  EXPECT_TRUE(game->WaitFor([] { return Held(EBooster::Fan) == 2 && Held(EBooster::Joker) == 1; }, 20))
      << "the table spends the chosen fan and joker";
  EXPECT_EQ(Held(EBooster::Magnet), 0);
}

// A watched ad lowers the coin price for ten minutes, and the entry pays the lowered price.
TEST_F(ChallengeEntryWindow, AWatchedAdLowersThePriceThatTheEntryPays) {
  ArriveAt(60, 40, nlohmann::json::array({Board("new_york", true, 3)}));
  ASSERT_TRUE(game->WaitFor([] { return AdsController::Instance()->IsAdReady(); }, 20));
  OpenEntryWindow();
  int full = GameData::LevelEntryCost();
  EXPECT_EQ(PriceShown(), full);
  ASSERT_TRUE(Shows(At("ads/button")));
  EXPECT_EQ(*AnswerCommand(*game, "ad watched"), R"({"ok":true})");
  Tap(At("ads/button"));
  game->Wait(2);
  int lowered = GameData::LevelEntryCost();
  EXPECT_EQ(lowered, static_cast<int>(static_cast<float>(full) * GameData::AdsEnterLevelDiscountMultiplier));
  EXPECT_EQ(PriceShown(), lowered) << "rolled down";
  EXPECT_TRUE(Shows(At("ads/discount")));
  EXPECT_FALSE(Shows(At("ads/button")));
  EXPECT_EQ(TextAt(At("ads/timer/counter")).substr(0, 3), "9m ");
  EXPECT_TRUE(HomeLock::IsState(HomeLock::EState::EnterChallengeWindow));

  int coins = Player::State().Global().Coins();
  Tap(At("enter_btn"));
  EXPECT_EQ(Player::State().Global().Coins(), coins - lowered);
  EXPECT_TRUE(AtTheTable(10));
}

// While the trophy's free entry runs the window shows its badge, the trophy and the time left, and
// holds a discount still; when the time is up with the window open, the price rolls in and the
// discount runs on.
TEST_F(ChallengeEntryWindow, TheFreeEntrysBadgeGivesWayToThePriceWhenItsTimeIsUp) {
  int now = static_cast<int>(game->clock().UnixNow());
  ArriveAt(60, 40, nlohmann::json::array({Board("new_york", true, 3)}), true, [now](nlohmann::json& p) {
    p["activeEventTrophy"] = {{"trophyId", "valentines"},
                              {"deadlineTimestamp", now + 7 * 86400},
                              {"lastUseTimestamp", now},
                              {"awardExpired", false}};
    p["global"]["enterLevelDiscountSecondsRemaining"] = 300;
    p["global"]["lastSessionTimestamp"] = now;
  });
  OpenEntryWindow();
  ASSERT_TRUE(Shows(At("cost/trophy_value")));
  EXPECT_FALSE(Shows(At("cost/coins_value")));
  EXPECT_FALSE(Shows(At("cost/tickets_value")));
  ABSpriteReference* slotIcon = Engine::Current().scenes().FindComponent<Dashboard>()->trophySlot->GetTrophyIconRef();
  ASSERT_NE(slotIcon, nullptr);
  EXPECT_EQ(game->FindActive(At("cost/trophy_value/trophy_icon"))->Need<ABSpriteReference>().sprite, slotIcon->sprite);
  EXPECT_NE(TextAt(At("cost/trophy_value/timer/counter")), "");
  EXPECT_TRUE(Shows(At("ads/timer/inactive_timer_sprite"))) << "the free entry holds the discount";

  game->MoveClock(GameData::GetTrophyBonusValue("valentines", 0));
  game->Wait(2);
  EXPECT_FALSE(Shows(At("cost/trophy_value")));
  EXPECT_EQ(PriceShown(), GameData::LevelEntryCost());
  EXPECT_LT(GameData::LevelEntryCost(), GameData::CurrentBuyInAmount()) << "the discount runs again";
  EXPECT_FALSE(Shows(At("ads/timer/inactive_timer_sprite")));
  int coins = Player::State().Global().Coins();
  Tap(At("enter_btn"));
  EXPECT_EQ(Player::State().Global().Coins(), coins - GameData::LevelEntryCost());
}

struct FreeEntry {
  const char* name;
  int sinceStart;  // seconds since the day's free entry was started
  bool free;
};

class ChallengeFreeEntries : public Challenges, public ::testing::WithParamInterface<FreeEntry> {};

// The valentines trophy's quarter of an hour of free entry holds for challenges too: the window shows it
// in place of the price and the entry takes neither ticket nor coins; once it is over, a ticket.
TEST_P(ChallengeFreeEntries, TheValentinesQuarterOfAnHourIsFreeThenATicket) {
  const FreeEntry& f = GetParam();
  launch.now = 1798545600;  // noon, so that the period started the same day
  const int now = static_cast<int>(launch.now);
  ArriveAtHouse([&](nlohmann::json& profile) {
    profile["global"]["levelsCompleted"] = 60;
    profile["global"]["challengesEnabled"] = true;
    profile["global"]["lastSessionTimestamp"] = now;
    profile["unlockedLocations"] = nlohmann::json::parse(kAllPlaces);
    profile["challenges"]["challengesSetsState"] = nlohmann::json::array({Board("new_york", true, 3)});
    for (const char* lesson : {"enter_location", "tutorial_challenges"})
      profile["completedTutorials"].push_back(lesson);
    profile["activeEventTrophy"] = {{"trophyId", "valentines"},
                                    {"deadlineTimestamp", now + 3 * 86400},
                                    {"lastUseTimestamp", now - f.sinceStart},
                                    {"awardExpired", false}};
  });
  GlobalState& global = Player::State().Global();
  global.SetLevelTickets(2);
  int coins = global.Coins();
  OpenChallenges();
  OpenBoard("new_york");
  Tap("$down_challenges_play_btn/play_btn");
  std::string enter = std::string(kEntryWindow) + "/root/enter_btn";
  ASSERT_TRUE(game->Until(enter, 3));
  std::string cost = std::string(kEntryWindow) + "/root/cost/";
  EXPECT_EQ(Shows(cost + "trophy_value"), f.free);
  EXPECT_EQ(Shows(cost + "tickets_value"), !f.free);
  EXPECT_FALSE(Shows(cost + "coins_value"));
  Tap(enter);
  ASSERT_TRUE(game->WaitFor(
      [&] {
        std::vector<std::string> scenes = game->Scenes();
        return std::ranges::find(scenes, "solitaire_new") != scenes.end();
      },
      10));
  EXPECT_EQ(global.LevelTickets(), f.free ? 2 : 1);
  EXPECT_EQ(global.Coins(), coins);
}

INSTANTIATE_TEST_SUITE_P(Challenges, ChallengeFreeEntries,
                         ::testing::Values(FreeEntry{"StartedFourteenMinutesAgo", 840, true},
                                           FreeEntry{"StartedSixteenMinutesAgo", 960, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Back from a challenge level: a win turns its cell and moves the pointer to the next one; a loss
// changes nothing on the board.
TEST_F(Challenges, AWonChallengeTurnsItsCellAndALostOneChangesNothing) {
  ArriveAt(60, 40, nlohmann::json::array({Board("new_york", true, 2)}));
  OpenChallenges();
  for (bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    if (won) ++Record("new_york").challengesCompleted;  // what the level end commits for a win
    ChallengeView::InitWith({"new_york", won});
    ComeBackFromTheTable();
    EXPECT_TRUE(Shows(Cell(1, 3, "done")));
    EXPECT_FALSE(Shows(Cell(1, 3, "undone")));
    EXPECT_TRUE(Shows(Cell(1, 4, "current")));
    EXPECT_FALSE(Shows(Cell(1, 4, "done")));
    Object* pointer = game->FindActive(std::string(kBoard) + "/1/root/unlocked/pointer");
    ASSERT_NE(pointer, nullptr);
    Object* four = game->FindActive(Cell(1, 4, "undone/level_number"));
    EXPECT_NEAR(pointer->transform().WorldPosition().x, four->transform().WorldPosition().x, 1e-3);
  }
  EXPECT_EQ(Record("new_york").challengesCompleted, 3);
}

// Alps' first set gives a box: its coins and items are saved before the box opens, the board moves on
// to the second set, and a player short of stars is led to the rooms.
TEST_F(Challenges, AFinishedSetPaysItsBoxFirstAndOffersTheNextSet) {
  ArriveAt(60, 12, nlohmann::json::array({Board("alps", false, 10, true)}));
  int coins = Player::State().Global().Coins();
  OpenChallenges(true);
  nlohmann::json saved = Saved();
  EXPECT_EQ(saved["global"]["coins"].get<int>(), coins + GameData::ChallengeSetCoinReward);
  EXPECT_FALSE(saved["challenges"]["challengesSetsState"][0]["isRewardWaiting"].get<bool>());
  auto* view = game->FindActive("challenges")->Get<ChallengeView>();
  EXPECT_EQ(view->rewards.Rewards().size(), 3u) << "8000 coins and two items";

  ASSERT_TRUE(game->WaitFor([&] { return Shows("inventory"); }, 8)) << "the box opens on the board";
  for (int taps = 0; taps < 20 && Shows("inventory"); ++taps) {
    for (const ScreenButton& b : game->Buttons())
      if (b.path.find("inventory") != std::string::npos) game->TapAt(b.at);
    game->Wait(0.5);
  }
  ASSERT_TRUE(Free(12));
  EXPECT_EQ(Player::State().Global().Coins(), coins + GameData::ChallengeSetCoinReward);
  EXPECT_TRUE(Shows(std::string(kBoard) + "/1/root/unlocked/stamp"));
  std::string next = std::string(kBoard) + "/2/root/locked/button";
  ASSERT_TRUE(game->Until(next, 3)) << "the second set is offered";
  Tap(next);
  ASSERT_TRUE(game->Until("not_enough_stars_window/root/button_go", 3));
  Tap("not_enough_stars_window/root/button_go");
  ASSERT_TRUE(game->Until("rooms/play_btn", 5));
  EXPECT_TRUE(Free());
  EXPECT_EQ(Player::State().Global().TotalStars(), 12);
}

// New York's first set gives the dog: added, selected and fed with 3 premium food before the
// congratulations open; the board stays on the stamped set and the pets' lesson follows.
TEST_F(Challenges, NewYorksFirstSetGivesTheDogBeforeItIsShown) {
  ArriveAt(60, 12, nlohmann::json::array({Board("new_york", false, 10, true)}));
  OpenChallenges(true);
  PetsStates& pets = Player::State().Pets();
  EXPECT_TRUE(pets.HasPet("dog"));
  EXPECT_TRUE(pets.IsThisPetSelected("dog"));
  EXPECT_EQ(pets.PremiumPetFoodCount(), 3);
  ASSERT_TRUE(game->Until("congratulations_window/unscaled_root/collect_button", 10));
  EXPECT_EQ(TextAt("congratulations_window/root/banner/text"), Strings::Get("pet_dog_unlocked"));
  Tap("congratulations_window/unscaled_root/collect_button");
  // The stamp lands, and the first pet's lesson takes over.
  ASSERT_TRUE(game->WaitFor([&] { return Tutorial::Instance()->IsActive(); }, 10));
  EXPECT_TRUE(Shows(std::string(kBoard) + "/1/root/unlocked/stamp"));
  EXPECT_EQ(Saved()["pets"]["selectedPetId"], "dog");
}

class ChallengePresses : public Challenges, public ::testing::WithParamInterface<unsigned> {};

// Random taps, double taps and back keys on the challenges' screens, windows and their flights: the
// home screen always ends free, and the way to the table is the only one left alone.
TEST_P(ChallengePresses, AlwaysEndWithTheHomeScreenFree) {
  ArriveAt(60, 200,
           nlohmann::json::array({Board("new_york", true, 4), Board("alps", false, 0), Board("paris", false, 9)}));
  OpenChallenges();
  std::mt19937 random(GetParam());
  auto leaves = [](const std::string& path) {
    for (const char* way :
         {"enter_btn", "location_window/root/play_btn", "exit_window/root/yes", "languages/", "shop/"})
      if (path.find(way) != std::string::npos) return true;
    return false;
  };
  for (int press = 0; press < 150; ++press) {
    std::vector<ScreenButton> buttons = game->Buttons();
    std::erase_if(buttons, [&](const ScreenButton& b) { return leaves(b.path); });
    int choice = std::uniform_int_distribution<int>(0, 11)(random);
    if (choice == 0) {
      game->Key("back");
    } else if (!buttons.empty()) {
      glm::vec2 at = buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(random)].at;
      game->TapAt(at);
      if (choice == 1) game->TapAt(at);
    }
    game->Wait(std::uniform_real_distribution<double>(0.02, 0.5)(random));
    for (const char* away : {"shop/root/exit", "exit_window/root/no"})
      if (Shows(away)) game->Tap(away);
    std::vector<std::string> scenes = game->Scenes();
    ASSERT_EQ(std::ranges::find(scenes, "solitaire_new"), scenes.end()) << "still at home";
  }
  for (int tries = 0; tries < 10 && !Free(2); ++tries)
    for (const char* close : {"root/close", "collect_button", "button_ok", "shop/root/exit", "exit_window/root/no"})
      if (Shows(close)) game->Tap(close);
  EXPECT_TRUE(Free());
  EXPECT_GE(Player::State().Global().TotalStars(), 0);
}

INSTANTIATE_TEST_SUITE_P(Challenges, ChallengePresses, ::testing::Values(3u, 11u));

}  // namespace
}  // namespace ambrel
