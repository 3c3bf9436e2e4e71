#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/button_standard.h"
#include "app/pagers.h"
#include "app/tutorial.h"
#include "app/window_base_old.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "features/challenge_view.h"
#include "game/application.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home_journey.h"
#include "state/feature_states.h"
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
  void ArriveAt(int levels, int stars, nlohmann::json challenges = nlohmann::json::array(), bool enabled = true) {
    ArriveAtHouse([&](nlohmann::json& profile) {
      profile["global"]["levelsCompleted"] = levels;
      profile["global"]["totalLevelsCompleted"] = levels;
      profile["global"]["totalStars"] = stars;
      profile["global"]["challengesEnabled"] = enabled;
      profile["unlockedLocations"] = nlohmann::json::parse(kAllPlaces);
      profile["challenges"]["challengesSetsState"] = challenges;
      for (const char* lesson : {"enter_location", "tutorial_challenges"})
        profile["completedTutorials"].push_back(lesson);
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

  // The level end's way home: the house starts again, on the challenges.
  void ComeBackFromTheTable() {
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
