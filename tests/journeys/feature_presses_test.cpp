// Random taps, double taps and back keys on the event screen and its unlock window, the trophy's window,
// the hourly coins' window and its ad, the coin jar's offer and the challenges' windows, at any moment of
// their ads, flights and fades. Each run starts from a profile that brings its screens to the house by
// itself, and ends, once the presses stop and what is open is closed, with the home screen free, its
// head-up groups back where they belong, and every payment made at most once. AMBREL_FEATURE_PRESSES
// sets the presses a run (`tools/soak.sh features` runs many seeds of a longer form) and
// AMBREL_FEATURE_SEED the seed.
#include <algorithm>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <ranges>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/dashboard_controller.h"
#include "app/scene_controller.h"
#include "app/tutorial.h"
#include "commands.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home_journey.h"
#include "pilot.h"
#include "services/ads_controller.h"
#include "state/game_data.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

constexpr double kDay = 86400;
constexpr float kHalfWidth = 9.6f, kHalfHeight = 5.4f;
// 2026-12-26 and 2027-02-04, ten in the morning UTC: the christmas event's first day, and the day after
// its end.
constexpr double kBoxingDay = 1798279200;
constexpr double kAfterChristmas = kBoxingDay + 40 * kDay;
constexpr int kPiecePay = 500, kFullCollectionPay = 10000;
constexpr int kClaim = GameData::FarmingCoinsReward, kAdBonus = GameData::BonusHourlyCoinsFromAds, kTrophyBonus = 300;

constexpr const char* kEventButton = "hud/events/$left_event_button";
constexpr const char* kTrophySlot = "hud/bottom_panel/$down_trophy_btn";
constexpr const char* kHourlyCoins = "hud/$top_collecting_button";
constexpr const char* kChallengesButton = "$down_challenges_button/challenges_btn";

// Presses that leave the home screen for good (the table, quitting, the languages) or for the shop, whose
// ways in are the coins' plus and the running offer's button; and the store's delivery, which pays.
bool Leaves(const std::string& path) {
  for (const char* way : {"enter_btn", "location_window/root/play_btn", "exit_window/root/yes", "languages/", "shop/",
                          "plus_btn", "$top_special_offer/special_offer", "settings_btn", "login_btn", "button_tos",
                          "button_pp", "test_purchase_sheet(Clone)/root/deliver"})
    if (path.find(way) != std::string::npos) return true;
  return false;
}

// What closes, declines or collects whatever a run leaves open, first match first.
constexpr const char* kClosers[] = {"test_purchase_sheet(Clone)/root/cancel",
                                    "test_permission_request(Clone)/root/deny",
                                    "permission_window/root/button_no",
                                    "exit_window/root/no",
                                    "shop/root/exit",
                                    "dialogue/shade",
                                    "tap_window/shade",
                                    "inventory/window_base/root/collect_button",
                                    "congratulations_window/root/collect_button",
                                    "congratulations_window/unscaled_root/collect_button",
                                    "unlock_event_info_window/root/later",
                                    "event/collect_rewards_full_collection/collect",
                                    "event/back",
                                    "exit_button",
                                    "root/close",
                                    "button_close",
                                    "button_ok",
                                    "collect_button"};

class FeaturePresses;

struct PressRun {
  const char* name;
  // Brings the player to the house with the screens of this run.
  void (FeaturePresses::*arrive)();
  // The button that leads back to the run's screens, pressed now and then once the home screen is free,
  // and the one that leads away from them, which the presses mostly leave alone (empty for none).
  const char* wayIn;
  const char* wayOut;
  // The screens and windows that the presses must have met, so that the run tests what it names; one of
  // those that a "|" parts will do.
  std::vector<const char*> meets;
  // Whether the game starts again before the profile is judged: a presentation that the presses made
  // wait comes at the next start.
  bool startsAgain;
  // Fails the run when something was paid or granted twice: `before` and `after` are the saved profiles.
  std::function<void(const nlohmann::json& before, const nlohmann::json& after)> paidOnce;
};

class FeaturePresses : public Home, public ::testing::WithParamInterface<PressRun> {
 protected:
  FeaturePresses() { quietEvents = false; }

  // A player of 60 won levels, past the lessons that would cover these screens, whose profile `edit`
  // changes, arrives at `now`.
  void ArriveAt(double now, const std::function<void(nlohmann::json&)>& edit) {
    launch.now = now;
    ArriveAtHouse([&](nlohmann::json& profile) {
      profile["global"]["levelsCompleted"] = 60;
      profile["global"]["totalLevelsCompleted"] = 60;
      profile["global"]["lastSessionTimestamp"] = static_cast<int>(now);
      profile["global"]["challengesEnabled"] = true;
      for (const char* lesson : {"tutorial_1", "tutorial_2", "single_lock", "multi_lock", "enter_location",
                                 "hourly_coins", "unlock_challenges_1", "unlock_challenges_2", "tutorial_challenges",
                                 "pet_1", "pet_2", "booster_activation"})
        profile["completedTutorials"].push_back(lesson);
      edit(profile);
    });
  }
  // The game again, its profile changed by `edit`, at `now`, up to the first frames of the house.
  void Again(double now, const std::function<void(nlohmann::json&)>& edit) {
    Quit();
    nlohmann::json profile = Saved();
    profile["global"]["lastSessionTimestamp"] = static_cast<int>(now);
    edit(profile);
    std::ofstream(ProfilePath()) << profile.dump();
    launch.now = now;
    Launch();
    ASSERT_TRUE(game->Until("connect_group/play_btn", 10));
    Tap("connect_group/play_btn");
  }

  // A press that leaves the house starts a change of screen, which the house's lock does not show.
  static bool Free() {
    SceneController* switcher = SceneController::Instance();
    return HomeLock::IsReady() && !(switcher && switcher->IsChanging()) &&
           HouseController::state == HouseController::EHouseState::Ready &&
           !(Tutorial::Instance() && Tutorial::Instance()->IsActive());
  }
  bool AtHome() const {
    std::vector<std::string> scenes = game->Scenes();
    return std::ranges::find(scenes, "house") != scenes.end() && std::ranges::find(scenes, "event") == scenes.end();
  }

  // The presses: a random button, twice at times, a random point, the back key, the outcome of the next
  // ad; then none, a frame or a moment of an animation.
  void Press(std::mt19937& random, const std::string& wayOut) {
    std::vector<ScreenButton> buttons = game->Buttons();
    bool stay = random() % 4 != 0;
    // Only what a finger can reach: the screen, 1920x1080 at 100 pixels a unit.
    std::erase_if(buttons, [&](const ScreenButton& b) {
      return std::abs(b.at.x) > kHalfWidth || std::abs(b.at.y) > kHalfHeight || Leaves(b.path) ||
             (stay && !wayOut.empty() && b.path.ends_with(wayOut));
    });
    int kind = std::uniform_int_distribution<int>(0, 19)(random);
    if (kind < 11 && !buttons.empty()) {
      glm::vec2 at = buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(random)].at;
      game->TapAt(at);
      if (kind < 3) game->TapAt(at);
    } else if (kind < 12 && !Shows("shop/root/exit") && !Shows("test_purchase_sheet(Clone)/root")) {
      // Away from the buttons that leave: the middle of the screen holds the windows, and the shop's
      // cards or the store's sheet while they are open.
      game->TapAt({std::uniform_real_distribution<float>(-6, 6)(random),
                   std::uniform_real_distribution<float>(-3.5f, 3.5f)(random)});
    } else if (kind < 14) {
      // A swipe across the middle turns the carousels and pagers.
      float y = std::uniform_real_distribution<float>(-2, 2)(random), x = kind % 2 ? 4.f : -4.f;
      game->Drag({x, y}, {-x, y}, std::uniform_real_distribution<double>(0.1, 0.6)(random));
    } else if (kind < 16) {
      game->Key("back");
    } else if (kind < 18) {
      constexpr const char* kOutcomes[] = {"ad watched", "ad skipped", "ad fail", "ad unavailable"};
      AnswerCommand(*game, kOutcomes[std::uniform_int_distribution<int>(0, 3)(random)]);
    }
    int pause = std::uniform_int_distribution<int>(0, 3)(random);
    if (pause > 0) game->Wait(pause == 1 ? Harness::kStep : std::uniform_real_distribution<double>(0, 0.6)(random));
    std::vector<std::string> scenes = game->Scenes();
    ASSERT_EQ(std::ranges::find(scenes, "solitaire_new"), scenes.end()) << "no press may lead to the table";
  }

  // Closes what is open until the home screen is free, back at the house.
  void CloseEverything() {
    for (int tries = 0; tries < 80 && !(AtHome() && game->WaitFor(Free, 0.5)); ++tries) {
      for (const char* closer : kClosers)
        if (Shows(closer)) {
          game->Tap(closer);
          break;
        }
      game->Wait(0.3);
    }
  }

  // The runs' arrivals.
 public:
  // The christmas event starts with its unlock window, whose button leads to the event screen and back.
  void ArriveAtANewEvent() {
    ArriveAt(kBoxingDay, [](nlohmann::json&) {});
  }

  // The day after the event, with every piece: the house goes to the event screen, whose leaving pays the
  // pieces and the prize once, and the trophy flies home.
  void ArriveAfterAFullCollection() {
    ArriveAt(kBoxingDay, [](nlohmann::json&) {});
    Again(kAfterChristmas, [](nlohmann::json& p) {
      p["collectionEvent"]["pieces"] = {2, 1, 1, 1, 1, 1, 1, 1, 3};
      p["collectionEvent"]["tokens"] = 0;
    });
  }

  // A valentines trophy used yesterday: a new day opens its window with the start of the free entry.
  void ArriveWithAValentinesTrophy() {
    ArriveAt(kAfterChristmas, [](nlohmann::json& p) {
      Journey::QuietEvents(p);
      p["activeEventTrophy"] = {{"trophyId", "valentines"},
                                {"deadlineTimestamp", static_cast<int>(kAfterChristmas + 5 * kDay)},
                                {"lastUseTimestamp", static_cast<int>(kAfterChristmas - kDay)},
                                {"awardExpired", false}};
    });
  }

  // Hourly coins due, an ad ready and the strawberry trophy: the window, its ad and the trophy's flight;
  // with nineteen claims before, the claim also starts the coin jar's offer.
  void ArriveWithCoinsDueAfter(int claimsBefore) {
    ArriveAt(kAfterChristmas, [claimsBefore](nlohmann::json& p) {
      Journey::QuietEvents(p);
      // Below the starter pack's level, whose offer would keep the jar's from starting.
      p["global"]["levelsCompleted"] = 20;
      p["global"]["totalLevelsCompleted"] = 20;
      p["global"]["challengesEnabled"] = false;
      p["global"]["hourlyCoinsEnabled"] = true;
      p["global"]["hourlyCoinsTakenCount"] = claimsBefore;
      p["global"]["lastFarmingTimestamp"] = static_cast<int>(kAfterChristmas - 2 * 3600);
      p["activeEventTrophy"] = {{"trophyId", "strawberry"},
                                {"deadlineTimestamp", static_cast<int>(kAfterChristmas + 5 * kDay)},
                                {"lastUseTimestamp", 0},
                                {"awardExpired", false}};
    });
    ASSERT_TRUE(game->WaitFor([] { return AdsController::Instance()->IsAdReady(); }, 20));
  }

  // The challenges with both kinds of unlock window, and stars for every set.
  void ArriveAtTheChallenges() {
    ArriveAt(kAfterChristmas, [](nlohmann::json& p) {
      Journey::QuietEvents(p);
      p["global"]["challengesEnabled"] = true;
      p["global"]["totalStars"] = 200;
      p["unlockedLocations"] = {"paris", "new_york", "alps", "greece", "hawaii", "japan", "savanna", "siberia"};
      // Paris, centred, offers its first set in the window that pictures its reward; New York, next to
      // it, offers its second on its board.
      p["challenges"]["challengesSetsState"] = {
          {{"location", "paris"}, {"isSetUnlocked", false}, {"challengesCompleted", 0}, {"isRewardWaiting", false}},
          {{"location", "new_york"},
           {"isSetUnlocked", false},
           {"challengesCompleted", 10},
           {"isRewardWaiting", false}}};
    });
    CloseEverything();
    ASSERT_TRUE(game->Until(kChallengesButton, 10));
    game->Tap(kChallengesButton);
    ASSERT_TRUE(game->WaitFor([this] { return game->FindActive("challenges") != nullptr; }, 5));
  }

  void ArriveWithCoinsDue() { ArriveWithCoinsDueAfter(0); }
  // The twentieth claim starts the offer, which the house then presents.
  void ArriveWithTheJarsOfferDue() {
    ArriveWithCoinsDueAfter(19);
    CloseEverything();
    ASSERT_TRUE(game->Until(kHourlyCoins, 5));
    game->Tap(kHourlyCoins);
    ASSERT_TRUE(game->Until("collecting_window/root/claim", 5));
    game->Tap("collecting_window/root/claim");
  }

 protected:
  void ExpectFreeAtHome() {
    std::string buttons;
    for (const ScreenButton& b : game->Buttons()) buttons += b.path + " ";
    ASSERT_TRUE(AtHome() && Free()) << "lock " << static_cast<int>(HomeLock::state) << ", house "
                                    << static_cast<int>(HouseController::state) << ", buttons " << buttons;
  }

  // Every head-up group of the house that is not hidden by name is shown and has come to rest.
  void ExpectTheHudBack() {
    game->Wait(1.5);
    Dashboard* overlay = Engine::Current().scenes().FindComponent<Dashboard>();
    ASSERT_NE(overlay, nullptr);
    DashboardController* groups = overlay->Groups();
    ASSERT_NE(groups, nullptr);
    EXPECT_FALSE(groups->IsDirty());
    for (Object* group : groups->ControlledObjects()) {
      if (!group->ActiveInHierarchy() || groups->IsUIComponentHidden(group->Name())) continue;
      EXPECT_TRUE(groups->IsUIComponentVisible(group->Name())) << group->Name() << " did not come back";
      EXPECT_FALSE(Engine::Current().tweens().IsTweening(*group)) << group->Name() << " is still on its way";
    }
  }
};

// The run's name in the test's own.
void PrintTo(const PressRun& run, std::ostream* out) { *out << run.name; }

int Coins(const nlohmann::json& profile) { return profile["global"]["coins"].get<int>(); }
int Claims(const nlohmann::json& profile) { return profile["global"]["hourlyCoinsTakenCount"].get<int>(); }

TEST_P(FeaturePresses, EndWithTheHomeScreenFreeItsHudBackAndNothingPaidTwice) {
  const PressRun& run = GetParam();
  ASSERT_NO_FATAL_FAILURE((this->*run.arrive)());
  nlohmann::json before = Saved();
  std::mt19937 random(static_cast<unsigned>(TrialSize("AMBREL_FEATURE_SEED", 1)) + static_cast<unsigned>(run.name[0]));
  const int presses = TrialSize("AMBREL_FEATURE_PRESSES", 200);
  std::set<std::string> met;
  auto meet = [&] {
    for (const char* screens : run.meets)
      for (const auto& screen : std::views::split(std::string_view(screens), '|'))
        if (Shows(std::string(screen.begin(), screen.end()))) met.insert(screens);
  };
  meet();
  for (int press = 0; press < presses; ++press) {
    if (Free() && Shows(run.wayIn) && random() % 3 == 0) game->Tap(run.wayIn);
    ASSERT_NO_FATAL_FAILURE(Press(random, run.wayOut)) << "press " << press;
    meet();
  }
  for (const char* screen : run.meets) EXPECT_TRUE(met.contains(screen)) << "the presses never met " << screen;
  CloseEverything();
  ASSERT_NO_FATAL_FAILURE(ExpectFreeAtHome());
  ExpectTheHudBack();
  if (run.startsAgain) {
    ASSERT_NO_FATAL_FAILURE(Again(game->clock().UnixNow() + 60, [](nlohmann::json&) {}));
    CloseEverything();
    ASSERT_NO_FATAL_FAILURE(ExpectFreeAtHome());
  }
  run.paidOnce(before, Saved());
}

int SetsBought(const nlohmann::json& profile) {
  int sets = 0;
  for (const auto& set : profile["challenges"]["challengesSetsState"])
    sets += set["challengesCompleted"].get<int>() / 10 + (set["isSetUnlocked"].get<bool>() ? 1 : 0);
  return sets;
}

const PressRun kRuns[] = {
    {"ANewEventsWindowAndScreen",
     &FeaturePresses::ArriveAtANewEvent,
     kEventButton,
     "",
     {"unlock_event_info_window/root", "event/back"},
     false,
     [](const nlohmann::json& before, const nlohmann::json& after) {
       EXPECT_EQ(after["collectionEvent"]["eventId"], "christmas");
       EXPECT_EQ(after["collectionEvent"]["collectedTierReward"], 0);
       EXPECT_EQ(Coins(after), Coins(before)) << "a new event pays nothing";
     }},
    {"AFullCollectionsPayout",
     &FeaturePresses::ArriveAfterAFullCollection,
     kTrophySlot,
     "",
     {"event/collect_rewards_full_collection/collect"},
     true,
     [](const nlohmann::json& before, const nlohmann::json& after) {
       EXPECT_EQ(Coins(after), Coins(before) + 12 * kPiecePay + kFullCollectionPay) << "paid once";
       EXPECT_EQ(after["activeEventTrophy"]["trophyId"], "christmas");
       EXPECT_TRUE(after["collectionEvent"]["eventFinished"].get<bool>()) << "the trophy's landing was shown";
     }},
    {"AValentinesTrophysWindow",
     &FeaturePresses::ArriveWithAValentinesTrophy,
     kTrophySlot,
     "",
     {"trophy_info_window/root/active_trophy_related/start_trophy_text",
      "trophy_info_window/root/active_trophy_related/active_trophy_timer"},
     false,
     [](const nlohmann::json& before, const nlohmann::json& after) {
       int used = after["activeEventTrophy"]["lastUseTimestamp"].get<int>();
       EXPECT_TRUE(used == before["activeEventTrophy"]["lastUseTimestamp"].get<int>() || used >= kAfterChristmas);
       EXPECT_EQ(Coins(after), Coins(before));
     }},
    {"TheHourlyCoinsAdAndTrophyFlight",
     &FeaturePresses::ArriveWithCoinsDue,
     kHourlyCoins,
     "",
     {"collecting_window/root/watch"},
     false,
     [](const nlohmann::json& before, const nlohmann::json& after) {
       int claims = Claims(after) - Claims(before), paid = Coins(after) - Coins(before);
       EXPECT_LE(claims, 1) << "the coins came due once";
       EXPECT_TRUE(paid == claims * (kClaim + kTrophyBonus) || paid == claims * (kClaim + kAdBonus + kTrophyBonus))
           << paid << " coins for " << claims << " claims";
     }},
    {"TheCoinJarsOffer",
     &FeaturePresses::ArriveWithTheJarsOfferDue,
     kHourlyCoins,
     "",
     {"card_coin_jar_offer(Clone)/button"},
     false,
     [](const nlohmann::json& before, const nlohmann::json& after) {
       int claims = Claims(after) - Claims(before), paid = Coins(after) - Coins(before);
       EXPECT_LE(after["global"]["coinJarType"].get<int>(), 1) << "the jar was bought once";
       // The twentieth claim was the arrival's; a bought jar is full, and its claim pays four units.
       EXPECT_LE(claims, 1);
       EXPECT_LE(paid, claims * (4 * kClaim + kAdBonus + kTrophyBonus));
     }},
    {"TheChallengesWindows",
     &FeaturePresses::ArriveAtTheChallenges,
     kChallengesButton,
     "$down_challenges_back/back_btn",
     {"unlock_challenges_set_window/root|unlock_location_window/root"},
     false,
     [](const nlohmann::json& before, const nlohmann::json& after) {
       int stars = before["global"]["totalStars"].get<int>() - after["global"]["totalStars"].get<int>();
       EXPECT_EQ(stars, 30 * (SetsBought(after) - SetsBought(before))) << "30 stars a set, once";
       EXPECT_EQ(Coins(after), Coins(before)) << "no challenge was entered";
     }},
};

INSTANTIATE_TEST_SUITE_P(Features, FeaturePresses, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ambrel
