// A whole career: the bot plays every table from a new profile on, entering each level by taps from the
// house, with restarts on the way. At every rest the coins shown are the coins saved, no label shows a key
// the string table lacks, and no engine error (a missing sprite among them) is logged. The short form plays
// the first levels and the end of the story into the idle line; AMBREL_CAREER_LEVELS=1003 with
// AMBREL_IDLE_LEVELS=300 is the whole career (tools/soak.sh career).
//
// The same career lived as the days go by: the clock moves on a day every ten levels, so that the dated
// events open, run and close in turn, and between levels the player takes the hourly coins, buys the jar
// and empties it, watches or skips the ads on offer, feeds and switches the pets, chooses boosters, and
// enters every challenge set as soon as the stars buy it. At every rest the stars and each event's tokens
// are what the game reported paying minus what it reported charging. The short form starts at the level
// before the events, near the end of a challenge set, and plays across an event's start and end and the
// next one's start; AMBREL_EVERYTHING_LEVELS
// (and AMBREL_EVERYTHING_FROM=0) is the whole career.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/tutorial.h"
#include "engine/log.h"
#include "engine/object.h"
#include "features/coin_jar.h"
#include "features/event_steps.h"
#include "game/application.h"
#include "home/home_lock.h"
#include "journey.h"
#include "pilot.h"
#include "platform/stand_in/game_server.h"
#include "services/analytics.h"
#include "state/feature_states.h"
#include "state/game.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

// Taps and bot stretches one level may take, dialogues and windows included.
constexpr int kStepsALevel = 600;
constexpr int kStoryLevels = 1003;
// A player stuck on a hard table buys a few deck restores before giving it up.
constexpr int kRestoresATable = 3;
// Seconds the counter may take to roll to the coins of a rest.
constexpr double kCountingTime = 5;
constexpr double kDay = 86400;
// Days after an event's end by which the career has seen it close and the next one open.
constexpr double kDaysPastAnEnd = 2;
constexpr double kChristmasRuns = 1798884000;  // 2027-01-02, ten in the morning UTC
constexpr int kPlaces = 8;
constexpr int kPets = 8;
constexpr int kBoardTurns = 8;  // arrows pressed on a board, to the left and then to the right

constexpr const char* kHourly = "hud/$top_collecting_button";
constexpr const char* kHourlyDue = "hud/$top_collecting_button/claim";
constexpr const char* kHourlyClaim = "collecting_window/root/claim";
constexpr const char* kHourlyWatch = "collecting_window/root/watch";
constexpr const char* kHourlyClose = "collecting_window/root/close";
constexpr const char* kJarOfferButton = "hud/top_panel/$top_special_offer/coin_jar";
constexpr const char* kPetSlot = "$down_pet_btn";
constexpr const char* kFreeFood = "$down_free_food_button";
constexpr const char* kPetSelect = "/content/available/unlocked/inactive/select_button";
constexpr const char* kPetsBack = "$top_back_btn/back_btn";
constexpr const char* kChallengesButton = "$down_challenges_button/challenges_btn";
constexpr const char* kChallengesBack = "$down_challenges_back/back_btn";
constexpr const char* kChallengePlay = "$down_challenges_play_btn/play_btn";
constexpr const char* kChallengeEnter = "enter_challenge_window/root/enter_btn";
constexpr const char* kEntrySlot = "location_window/root/normal/boosters/";
constexpr const char* kEntryAd = "location_window/root/ads/button";
constexpr const char* kQuickShopBuy = "booster_quick_shop/root/button";
constexpr const char* kBoardPager = "challenges/challenges_pyramid_board/pager";
constexpr const char* kBoardLeft = "challenges/challenges_pyramid_board/arrow_left";
constexpr const char* kBoardRight = "challenges/challenges_pyramid_board/arrow_right";
constexpr const char* kLevelPlay = "location_window/root/play_btn";

// What the game reported paying and charging, as its analytics records reach the stand-in server: the
// stars of each resource record, and the tokens each level's record says it brought to its event and
// small event.
class Ledger {
 public:
  // Takes the records the server has received since the last reading.
  void Read(Harness& game) {
    InProcessServer* standIn = game.app().StandInServer();
    if (!standIn) return;
    const auto& reports = standIn->Server().Reports();
    for (; taken < reports.size(); ++taken) Take(reports[taken].first, reports[taken].second);
  }
  // A game started again has a new server, which has received nothing yet.
  void Restarted() { taken = 0; }
  // Lets the records still queued reach the server, and reads them.
  void Drain(Harness& game) {
    Analytics* analytics = Analytics::Find();
    game.WaitFor([&] { return !analytics || analytics->Queue().empty(); }, 10);
    Read(game);
  }

  int stars = 0;
  std::map<std::string, int> eventTokens, smallEventTokens;
  int starsSpent = 0;
  int eventPayouts = 0;  // an event's pieces paid at its end, and its prize

 private:
  void Take(const std::string& endpoint, const std::string& text) {
    nlohmann::json body = nlohmann::json::parse(text, nullptr, false);
    if (!body.is_object()) return;
    if (endpoint == "resource_event" && body.value("place", "").starts_with("collection_event_")) ++eventPayouts;
    if (endpoint == "resource_event" && body.value("resource_name", "") == "star") {
      int amount = body.value("amount", 0);
      stars += amount;
      if (amount < 0) starsSpent -= amount;
    } else if (endpoint == "collection_event" && body.value("event_status", "") == "started") {
      eventTokens[body.value("event_name", "")] = 0;
    } else if (endpoint == "game_event" && body.value("event_name", "") == "small_event_start") {
      smallEventTokens.clear();  // one small event runs at a time, and the same one may come again
    } else if (endpoint == "level_stats") {
      std::string event = body.value("collection_event", "");
      if (!event.empty()) eventTokens[event] += body.value("event_tokens", 0);
      std::string small = body.value("small_event", "");
      if (!small.empty()) smallEventTokens[small] += body.value("small_event_tokens", 0);
    }
  }
  std::size_t taken = 0;
};

// What the career met on its way, for its summary and its last checks.
struct Seen {
  std::set<std::string> events, smallEvents, trophies, pets;
  int tiersPaid = 0, eventPrizes = 0, smallEventBoxes = 0, challengeLevels = 0, hourlyClaims = 0, jarClaims = 0,
      feedings = 0, petSwitches = 0, boostersBought = 0, boostersChosen = 0, adsWatched = 0, adsSkipped = 0, days = 0,
      restarts = 0, jarOffers = 0, eventsEnded = 0;
  bool jarBought = false;
};

class Career : public Journey {
 protected:
  nlohmann::json Saved() const {
    Helpers::FlushFiles();
    return nlohmann::json::parse(std::ifstream(dataDir + "/player_v1.json"));
  }
  int SavedCoins() const { return Saved()["global"]["coins"].get<int>(); }
  int Levels() const {
    const GlobalState& global = Player::State().Global();
    return global.LevelsCompleted() + global.IdleLevelsCompleted();
  }

  // Plays on until `levels` more levels are won, resting at the house after each.
  void PlayLevels(int levels, int restartEvery) {
    for (int won = 0; won < levels; ++won) {
      Pilot pilot(*game);
      pilot.restoresATable = kRestoresATable;
      int before = Player::State().Global().LevelsCompleted();
      int idleBefore = Player::State().Global().IdleLevelsCompleted();
      bool ended = pilot.StepUntil(
          [&] {
            const GlobalState& g = Player::State().Global();
            return (g.LevelsCompleted() != before || g.IdleLevelsCompleted() != idleBefore) && pilot.AtRest();
          },
          kStepsALevel);
      if (const char* shots = std::getenv("AMBREL_SHOTS"); shots && !ended) {
        game->Shot(std::string(shots) + "/career_stuck.png");
        // The saves too, so that the stuck table can be dealt again in the driver.
        std::filesystem::copy(
            dataDir, std::string(shots) + "/career_stuck_data",
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
      }
      const TableProbe* table = FindTableProbe();
      ASSERT_TRUE(ended) << "level " << Levels() + 1 << " did not end at the house; table "
                         << (table ? table->StateName() : "none") << ", next tap "
                         << (pilot.NextTap() ? pilot.NextTap()->path : "none");
      CheckRest();
      if (restartEvery > 0 && (won + 1) % restartEvery == 0) Restart();
    }
  }

  // The game started again, the device's clock going on from where it was.
  void Restart() {
    launch.now = game->clock().UnixNow();
    Launch();
  }

  // The counter has rolled to the profile's coins, which are the ones on disk.
  void CheckRest() {
    auto settled = [&] {
      std::vector<int> shown = ShownCoins();
      return !shown.empty() && std::all_of(shown.begin(), shown.end(), [&](int c) { return c == SavedCoins(); });
    };
    game->WaitFor(settled, kCountingTime);
    EXPECT_EQ(Player::State().Global().Coins(), SavedCoins());
    EXPECT_FALSE(ShownCoins().empty()) << "no coin counter at the house";
    for (int shown : ShownCoins()) EXPECT_EQ(shown, SavedCoins()) << "after " << Levels() << " levels";
    for (const std::string& key : MissingTextKeys()) ADD_FAILURE() << "no text for " << key;
  }

  // A profile that has played this many story levels, arriving as a player who quit there would.
  void ArriveAfter(int levels) {
    Pilot pilot(*game);
    ASSERT_TRUE(pilot.StepUntil([&] { return game->FindActive("connect_group/play_btn") != nullptr; }, 20));
    Quit();
    nlohmann::json profile = Saved();
    profile["global"]["levelsCompleted"] = levels;
    std::ofstream(dataDir + "/player_v1.json") << profile.dump();
    Launch();
    // Such a player has had every lesson on the way.
    for (int lesson = 1; lesson <= static_cast<int>(ETutorial::Pet_2); ++lesson)
      Player::State().CompleteTutorial(static_cast<ETutorial>(lesson));
  }

  // ---- The career lived as the days go by ----

  static GlobalState& Global() { return Player::State().Global(); }

  void ComeToRest(Pilot& pilot) {
    bool rested = pilot.ComeToRest();
    if (const char* shots = std::getenv("AMBREL_SHOTS"); shots && !rested)
      game->Shot(std::string(shots) + "/career_restless.png");
    ASSERT_TRUE(rested) << "the house never came to rest: " << Screen();
  }

  void Settle(Pilot& pilot) { ASSERT_TRUE(pilot.Settle()) << "the house keeps its lock: " << Screen(); }

  // Every other ad on offer is watched to its end, the rest are skipped.
  bool NextAdWatched() const { return (seen.adsWatched + seen.adsSkipped) % 2 == 0; }
  void SeeAd(Pilot& pilot) {
    bool watched = NextAdWatched();
    ASSERT_TRUE(pilot.SeeAdThrough(watched)) << "no test ad came: " << Screen();
    ++(watched ? seen.adsWatched : seen.adsSkipped);
  }

  // The hourly coins once they are due, through an ad when one is offered; the jar once it is offered, and
  // then emptied whenever it is full.
  void ClaimTheHourlyCoins(Pilot& pilot) {
    ASSERT_NO_FATAL_FAILURE(Settle(pilot));
    if (!Shows(kHourlyDue) || !game->Until(kHourly, 1)) return;
    ASSERT_TRUE(pilot.Press(kHourly));
    ASSERT_TRUE(game->Until(kHourlyClaim, 3)) << "the claim shows on the button and not in its window";
    int claims = Global().HourlyCoinsTakenCount();
    bool jar = Global().CoinJarEnabled();
    if (game->Until(kHourlyWatch, 0.5)) {
      ASSERT_TRUE(pilot.Press(kHourlyWatch));
      ASSERT_NO_FATAL_FAILURE(SeeAd(pilot));
    }
    auto claimed = [&] { return Global().HourlyCoinsTakenCount() == claims + 1; };
    // A watched ad takes the claim itself; a skipped one leaves it to its button.
    if (!game->WaitFor(claimed, 1) && Shows(kHourlyClaim)) ASSERT_TRUE(pilot.Press(kHourlyClaim));
    ASSERT_TRUE(game->WaitFor(claimed, 5))
        << "the claim was not taken once: " << Global().HourlyCoinsTakenCount() << " after " << claims;
    ++seen.hourlyClaims;
    if (jar) ++seen.jarClaims;
    // The jar's offer, made by a claim, is presented by the house when it next starts (the pilot buys it).
    if (!Global().CoinJarEnabled() && Global().ActiveMainOfferName() == CoinJar::kOffer) ++seen.jarOffers;
    if (game->Until(kHourlyClose, 0.5)) ASSERT_TRUE(pilot.Press(kHourlyClose));
    ASSERT_NO_FATAL_FAILURE(ComeToRest(pilot));
  }

  // The jar's offer, made by a claim, waits on its button beside the counters from the house's next start;
  // the pilot buys it in the shop through the store's test sheet.
  void BuyTheJar(Pilot& pilot) {
    if (Global().CoinJarEnabled() || Global().ActiveMainOfferName() != CoinJar::kOffer) return;
    ASSERT_NO_FATAL_FAILURE(Settle(pilot));

    if (!game->Until(kJarOfferButton, 1)) return;
    ASSERT_TRUE(pilot.Press(kJarOfferButton));
    ASSERT_TRUE(pilot.StepUntil([&] { return Global().CoinJarEnabled() && pilot.AtRest(); }, 60))
        << "the jar was not bought: " << Screen();
    ASSERT_NO_FATAL_FAILURE(ComeToRest(pilot));
  }

  // The free food whenever it is ready, and now and then another pet chosen.
  void TendThePets(Pilot& pilot, bool switchPet) {
    ASSERT_NO_FATAL_FAILURE(Settle(pilot));
    PetsStates& pets = Player::State().Pets();
    if (!game->Until(kPetSlot, 1) || !pets.HasAnyPet()) return;
    bool others = std::any_of(pets.petsStates.begin(), pets.petsStates.end(),
                              [&](const PetState& pet) { return pet.Id() != pets.SelectedPetId(); });
    bool feed = pets.IsFreePetFoodReady();
    if (!feed && (!switchPet || !others)) return;
    ASSERT_TRUE(pilot.Press(kPetSlot));
    ASSERT_TRUE(game->Until(kFreeFood, 5)) << Screen();
    if (switchPet && others) {
      // The carousel shows one pet at a time: the next one held is a swipe away, one way or the other.
      auto shownOther = [&]() -> std::string {
        for (const PetState& pet : pets.petsStates)
          if (pet.Id() != pets.SelectedPetId() && game->FindActive(pet.Id() + kPetSelect)) return pet.Id();
        return "";
      };
      std::string other;
      for (int turn = 0; turn < 2 * kPets && (other = shownOther()).empty(); ++turn) {
        glm::vec2 from{2.2f, 0.5f}, to{-2.2f, 0.5f};
        if (turn >= kPets) std::swap(from, to);
        game->Drag(from, to, 1);
        // A press while the carousel still glides is a drag's.
        game->Wait(1.5);
      }
      ASSERT_FALSE(other.empty()) << "no other pet on the carousel: " << Screen();
      ASSERT_TRUE(pilot.Press(other + kPetSelect, 1)) << Screen();
      EXPECT_TRUE(game->WaitFor([&] { return pets.SelectedPetId() == other; }, 2))
          << other << " was not chosen; lock " << static_cast<int>(HomeLock::state);
      // The chosen pet's feed buttons come back once the carousel has settled.
      game->Until(kFreeFood, 2);
      ++seen.petSwitches;
    }
    if (feed) {
      PetState& pet = *pets.SelectedPet();
      int bought = pet.foodSecondsPurchased;
      game->Wait(0.6);
      ASSERT_TRUE(pilot.Press(kFreeFood));
      game->Wait(1);
      EXPECT_EQ(pets.SelectedPet()->foodSecondsPurchased, bought + GameData::FreePetFoodFeedTime)
          << "the free food fed once";
      ++seen.feedings;
    }
    ASSERT_TRUE(pilot.Press(kPetsBack, 5));
    ASSERT_NO_FATAL_FAILURE(ComeToRest(pilot));
  }

  // Something on the challenges screen waits: a bought set with levels to play, or stars for a new one.
  bool ChallengeWaits() const {
    if (!Global().ChallengesEnabled()) return false;
    if (Global().TotalStars() >= GameData::ChallengeSetPrice) return true;
    for (const ChallengesSetState& set : Player::State().Challenges().ChallengeSetStates())
      if (set.isSetUnlocked || set.isRewardWaiting) return true;
    return false;
  }

  // The challenges screen, played through: every set the stars buy is bought and its levels are entered
  // and played, until nothing is left there to do.
  void PlayTheChallenges(Pilot& pilot) {
    if (!ChallengeWaits()) return;
    ASSERT_NO_FATAL_FAILURE(Settle(pilot));
    if (!game->Until(kChallengesButton, 1)) return;
    ASSERT_TRUE(pilot.Press(kChallengesButton));
    int turns = 0, boardTurns = 0;
    bool waited = false;
    // The places whose board was opened in this visit: one without anything to play is not opened again.
    std::set<std::string> opened;
    ASSERT_TRUE(game->Until(kChallengesBack, 8)) << Screen();
    bool enough = true;
    for (int step = 0; step < 40 * kStepsALevel; ++step) {
      if (FindTableProbe()) {
        int won = ChallengesWon();
        bool ended =
            pilot.StepUntil([&] { return !FindTableProbe() && game->Until(kChallengesBack, 0.1); }, kStepsALevel);
        if (const char* shots = std::getenv("AMBREL_SHOTS"); shots && !ended)
          game->Shot(std::string(shots) + "/career_challenge_stuck.png");
        const TableProbe* table = FindTableProbe();
        ASSERT_TRUE(ended) << "a challenge did not end back on the board; table "
                           << (table ? table->StateName() : "none") << ": " << Screen();
        if (ChallengesWon() > won) ++seen.challengeLevels;
        continue;
      }
      enough = Global().TotalStars() >= GameData::ChallengeSetPrice;
      std::vector<std::string> wanted = {kChallengeEnter,
                                         "/root/button_stars",
                                         "congratulations_window/unscaled_root/collect_button",
                                         "congratulations_window/root/collect_button",
                                         "not_enough_stars_window/root/close",
                                         "dialogue/shade",
                                         "tap_window/shade",
                                         "tutorial/catcher",
                                         kChallengePlay};
      if (enough) wanted.push_back("/root/locked/button");
      wanted.push_back("/content/available/unlocked/button");
      if (enough) wanted.push_back("/content/available/locked/button");
      std::vector<ScreenButton> buttons = game->Buttons();
      const ScreenButton* next = nullptr;
      for (const std::string& tail : wanted) {
        for (const ScreenButton& b : buttons)
          if (b.path.ends_with(tail) && !opened.contains(b.path)) {
            next = &b;
            break;
          }
        if (next) break;
      }
      if (!next) {
        // In a page's or a window's passing, the back button takes no tap yet.
        if (!game->Until(kChallengesBack, 0.1)) {
          std::optional<ScreenButton> other = pilot.NextTap();
          if (other && !other->path.ends_with(kChallengesBack))
            pilot.Step();
          else
            game->Wait(0.5);
          continue;
        }
        // A page's buttons take presses once they have faded in.
        if (!waited) {
          game->Wait(1.5);
          waited = true;
          continue;
        }
        // A board shows one set a page: the others are an arrow away, and the selector is behind it.
        if (Shows(kBoardPager)) {
          const char* arrow = boardTurns < kBoardTurns / 2 ? kBoardLeft : kBoardRight;
          if (boardTurns < kBoardTurns && game->Until(arrow, 0.1))
            pilot.Press(arrow);
          else
            pilot.Press(kChallengesBack);
          ++boardTurns;
          waited = false;
          continue;
        }
        // The selector shows one place at a time: the others are a drag away.
        if (Shows("challenges/selector/pages") && turns < kPlaces) {
          game->Drag({4, -1}, {-4, -1}, 0.6);
          ++turns;
          waited = false;
          continue;
        }
        break;
      }
      if (next->path.ends_with("/content/available/unlocked/button")) opened.insert(next->path), boardTurns = 0;
      if (next->path.ends_with(kChallengeEnter)) Global().SetCoins(std::max(Global().Coins(), 100000));
      game->TapAt(next->at);
      game->Wait(0.5);
      waited = false;
    }
    ASSERT_TRUE(pilot.Press(kChallengesBack, 5)) << Screen();
    ASSERT_NO_FATAL_FAILURE(ComeToRest(pilot));
  }
  static int ChallengesWon() {
    int won = 0;
    for (const ChallengesSetState& set : Player::State().Challenges().ChallengeSetStates())
      won += set.challengesCompleted;
    return won;
  }

  bool OtherWindowOverTheLevelWindow() const {
    for (const ScreenButton& b : game->Buttons())
      if ((b.path.find("_window/") != std::string::npos || b.path.find("dialogue/") != std::string::npos) &&
          b.path.rfind("location_window/", 0) != 0)
        return true;
    return game->FindActive(kLevelPlay) == nullptr && game->FindActive("location_window") != nullptr;
  }

  // At the level's window: a booster on every third level once they are unlocked (a pack bought when
  // none is left), and the ad's discount whenever one is on offer, watched or skipped in turn.
  void ChooseAtTheLevelWindow(Pilot& pilot, int level) {
    // What opens over the level's window first (a booster's unlocking, a lesson) is the pilot's.
    // The unlocking ceremony comes after a pause.
    for (int settle = 0; settle < 2; ++settle) {
      game->Wait(1.5);
      for (int step = 0; step < 60 && OtherWindowOverTheLevelWindow(); ++step) pilot.Step();
    }
    if (!Shows(kLevelPlay)) return;
    if (game->Until(kEntryAd, 0.5)) {
      ASSERT_TRUE(pilot.Press(kEntryAd)) << Screen();
      ASSERT_NO_FATAL_FAILURE(SeeAd(pilot));
      game->Wait(0.5);
    }
    int slot = level % 3;
    if (level % 3 != 0 || !Global().boostersUnlocked[slot] || !Shows(kEntrySlot + std::to_string(slot + 1))) return;
    int stock = Global().boostersQuantity[slot];
    ASSERT_TRUE(pilot.Press(kEntrySlot + std::to_string(slot + 1)));
    if (stock == 0) {
      Global().SetCoins(std::max(Global().Coins(), 100000));
      ASSERT_TRUE(pilot.Press(kQuickShopBuy, 3)) << Screen();
      game->Wait(1);
      ++seen.boostersBought;
    }
    ++seen.boostersChosen;
  }

  // What the events, the trophy and the small event have paid, seen at each rest.
  void Observe() {
    PlayerState& p = Player::State();
    if (const CollectionEventState* e = p.CollectionEvent()) {
      if (seen.events.insert(e->EventId()).second) lastTiers = 0, lastPrize = false, lastFinished = false;
      if (firstEventEnd == 0) firstEventEnd = e->DeadlineTimestamp();
      if (e->EventFinished() && !lastFinished) ++seen.eventsEnded;
      lastFinished = e->EventFinished();
      seen.tiersPaid += std::max(0, e->CollectedTierReward() - lastTiers);
      lastTiers = e->CollectedTierReward();
      if (e->IsMainRewardCollected() && !lastPrize) ++seen.eventPrizes;
      lastPrize = e->IsMainRewardCollected();
    }
    if (const SmallEventState* s = p.SmallEvent()) {
      if (seen.smallEvents.insert(s->Id()).second) lastBoxes = 0;
      seen.smallEventBoxes += std::max(0, s->CollectedRewards() - lastBoxes);
      lastBoxes = s->CollectedRewards();
    }
    if (const EventTrophyState* t = p.EventTrophy()) seen.trophies.insert(t->Id());
    for (const PetState& pet : p.Pets().petsStates) seen.pets.insert(pet.Id());
    seen.jarBought = seen.jarBought || p.Global().CoinJarEnabled();
  }

  // The stars and the tokens are what the game reported, and nothing has gone wrong in the log.
  void CheckTheLedger(const std::string& at) {
    ledger.Drain(*game);
    PlayerState& p = Player::State();
    EXPECT_EQ(Global().TotalStars(), startStars + ledger.stars) << at << ": stars against what was paid and spent";
    if (const CollectionEventState* e = p.CollectionEvent(); e && !e->EventFinished())
      EXPECT_EQ(e->Tokens(), ledger.eventTokens[e->EventId()]) << at << ": the tokens of " << e->EventId();
    if (const SmallEventState* s = p.SmallEvent(); s && !s->EventFinished())
      EXPECT_EQ(s->Tokens(), ledger.smallEventTokens[s->Id()]) << at << ": the tokens of " << s->Id();
    for (std::size_t i = errorsSeen; i < Log::Captured().size(); ++i)
      if (Log::Captured()[i].level == LogLevel::Error)
        ADD_FAILURE() << at << ": engine error: " << Log::Captured()[i].text;
    errorsSeen = Log::Captured().size();
  }

  // Plays `levels` more levels as the days go by, doing between them what a patient player does.
  void LiveLevels(int levels, int restartEvery) {
    for (int played = 0; played < levels; ++played) {
      Pilot pilot(*game);
      pilot.restoresATable = kRestoresATable;
      pilot.buyTheJar = true;
      std::string at = "level " + std::to_string(Levels() + 1) + " on " + Helpers::CurrentTime().FormatDate();
      SCOPED_TRACE(at);
      ASSERT_NO_FATAL_FAILURE(ComeToRest(pilot));
      ASSERT_NO_FATAL_FAILURE(Settle(pilot));
      if (!FindTableProbe()) ASSERT_TRUE(pilot.Press("rooms/play_btn", 5)) << Screen();
      if (game->Until(kLevelPlay, 5)) ASSERT_NO_FATAL_FAILURE(ChooseAtTheLevelWindow(pilot, Levels() + 1));
      int before = Levels();
      ASSERT_TRUE(pilot.StepUntil([&] { return Levels() != before && pilot.AtRest(); }, kStepsALevel))
          << at << " did not end at the house: " << Screen();
      CheckRest();
      Observe();
      ASSERT_NO_FATAL_FAILURE(CheckTheLedger(at));
      // Between levels: what the last visit offered, then the next day's errands.
      ASSERT_NO_FATAL_FAILURE(ComeToRest(pilot));
      ASSERT_NO_FATAL_FAILURE(BuyTheJar(pilot));
      for (; Levels() >= nextDay; nextDay += levelsADay) {
        game->MoveClock(daysAStep * kDay);
        seen.days += daysAStep;
      }
      ASSERT_NO_FATAL_FAILURE(ClaimTheHourlyCoins(pilot));
      ASSERT_NO_FATAL_FAILURE(TendThePets(pilot, played % 7 == 6));
      ASSERT_NO_FATAL_FAILURE(PlayTheChallenges(pilot));
      CheckRest();
      Observe();
      ASSERT_NO_FATAL_FAILURE(CheckTheLedger(at + ", after the errands"));
      if (restartEvery > 0 && (played + 1) % restartEvery == 0) {
        ledger.Read(*game);
        Restart();
        ledger.Restarted();
        ++seen.restarts;
        std::printf("career: %d levels on %s, %zu events, %d challenge levels\n", Levels(),
                    Helpers::CurrentTime().FormatDate().c_str(), seen.events.size(), seen.challengeLevels);
        std::fflush(stdout);
      }
    }
  }

  void Summary() const {
    auto names = [](const std::set<std::string>& s) {
      std::string all;
      for (const std::string& n : s) all += " " + n;
      return all;
    };
    std::printf(
        "career: %d levels (%d story), %d days to %s, %d restarts\n  events:%s; %d tiers, %d prizes, %d ended, %d "
        "coin payouts\n"
        "  small events:%s; %d boxes\n  trophies:%s\n  pets:%s; %d feedings, %d switches\n"
        "  challenges: %d levels, %d sets bought; stars %d, %d spent\n  hourly: %d claims, jar %s (%d offers), %d from "
        "it\n"
        "  boosters: %d chosen, %d packs bought\n  ads: %d watched, %d skipped\n",
        Levels(), Global().LevelsCompleted(), seen.days, Helpers::CurrentTime().FormatDate().c_str(), seen.restarts,
        names(seen.events).c_str(), seen.tiersPaid, seen.eventPrizes, seen.eventsEnded, ledger.eventPayouts,
        names(seen.smallEvents).c_str(), seen.smallEventBoxes, names(seen.trophies).c_str(), names(seen.pets).c_str(),
        seen.feedings, seen.petSwitches, seen.challengeLevels, ledger.starsSpent / GameData::ChallengeSetPrice,
        Global().TotalStars(), ledger.starsSpent, seen.hourlyClaims, seen.jarBought ? "bought" : "not bought",
        seen.jarOffers, seen.jarClaims, seen.boostersChosen, seen.boostersBought, seen.adsWatched, seen.adsSkipped);
  }

  Ledger ledger;
  Seen seen;
  int startStars = 0;
  int nextDay = 0, levelsADay = 1, daysAStep = 1;
  std::size_t errorsSeen = 0;
  int lastTiers = 0, lastBoxes = 0;
  // When the first event seen ends; the next one opens the day after.
  double firstEventEnd = 0;
  bool lastPrize = false, lastFinished = false;
};

// The short form plays the first levels; the long one (AMBREL_CAREER_LEVELS=1003) the whole story and,
// past its end, AMBREL_IDLE_LEVELS of the idle line.
TEST_F(Career, TheWholeStoryIsWonByTapsAndEachRestShowsTheSavedCoins) {
  const int levels = TrialSize("AMBREL_CAREER_LEVELS", 4);
  const int restartEvery = TrialSize("AMBREL_CAREER_RESTART_EVERY", 2);
  PlayLevels(levels, restartEvery);
  EXPECT_GE(Player::State().Global().LevelsCompleted(), std::min(levels, kStoryLevels));
  if (levels < kStoryLevels) return;
  EXPECT_TRUE(Game::AreAllQuestsComplete()) << "the story's levels are won and a quest is still open";
  PlayLevels(TrialSize("AMBREL_IDLE_LEVELS", 2), restartEvery);
}

// From a new profile (AMBREL_EVERYTHING_FROM=0) or, in the short form, from the level before the
// challenges, with every lesson past, the hourly coins near the jar's offer and the stars for a set.
TEST_F(Career, TheWholeStoryLivedAsTheDaysGoByWithEveryFeature) {
  const char* fromSet = std::getenv("AMBREL_EVERYTHING_FROM");
  const int from = fromSet ? std::atoi(fromSet) : CollectionEventSteps::kLevelsForEvent - 1;
  // The long form moves the clock a day every AMBREL_EVERYTHING_LEVELS_A_DAY levels; the short one four
  // days a level from Christmas on, so that it sees the event open and close and the next one open.
  levelsADay = TrialSize("AMBREL_EVERYTHING_LEVELS_A_DAY", 1);
  daysAStep = std::getenv("AMBREL_EVERYTHING_LEVELS_A_DAY") ? 1 : 4;
  if (from > 0) {
    Pilot pilot(*game);
    ASSERT_TRUE(pilot.StepUntil([&] { return game->FindActive("connect_group/play_btn") != nullptr; }, 20));
    launch.now = std::getenv("AMBREL_EVERYTHING_LEVELS_A_DAY") ? game->clock().UnixNow() : kChristmasRuns;
    Quit();
    nlohmann::json profile = Saved();
    profile["global"]["levelsCompleted"] = from;
    profile["global"]["totalLevelsCompleted"] = from;
    // Past the challenges' lessons, New York's first set bought and all but its last level played.
    profile["global"]["totalStars"] = from - GameData::ChallengeSetPrice - 9;
    profile["global"]["hourlyCoinsEnabled"] = true;
    profile["global"]["hourlyCoinsTakenCount"] = 19;
    profile["global"]["challengesEnabled"] = true;
    profile["unlockedLocations"] = {"paris", "new_york"};
    profile["challenges"]["challengesSetsState"] = {
        {{"location", "new_york"}, {"isSetUnlocked", true}, {"challengesCompleted", 9}, {"isRewardWaiting", false}}};
    std::ofstream(dataDir + "/player_v1.json") << profile.dump();
    Launch();
    for (int lesson = 1; lesson <= static_cast<int>(ETutorial::ChallengesTutorial); ++lesson)
      if (lesson != static_cast<int>(ETutorial::CollectionEvent_1) &&
          lesson != static_cast<int>(ETutorial::CollectionEvent_2))
        Player::State().CompleteTutorial(static_cast<ETutorial>(lesson));
  }
  startStars = Global().TotalStars();
  nextDay = Levels() + levelsADay;
  ledger.Drain(*game);
  LiveLevels(TrialSize("AMBREL_EVERYTHING_LEVELS", 10), TrialSize("AMBREL_CAREER_RESTART_EVERY", 5));
  Summary();
  // A profile that arrived part way has not done the quests of the levels it skipped.
  if (from == 0 && Global().LevelsCompleted() >= kStoryLevels)
    EXPECT_TRUE(Game::AreAllQuestsComplete()) << "the story's levels are won and a quest is still open";
  if (Global().LevelsCompleted() >= kStoryLevels) EXPECT_TRUE(Global().IsIdleQuestStarted());
  // An event runs some six weeks: a part of the long form may end inside the first one it saw.
  if (game->clock().UnixNow() >= firstEventEnd + kDaysPastAnEnd * kDay) {
    EXPECT_GE(seen.events.size(), 2u) << "one event closed and the next opened";
    EXPECT_GE(seen.eventsEnded, 1);
  }
  EXPECT_GE(ledger.eventPayouts, 1) << "an event paid its pieces or its prize";
  EXPECT_GE(seen.challengeLevels, 1);
  EXPECT_FALSE(seen.pets.empty()) << "a finished set gives a pet";
  EXPECT_TRUE(seen.jarBought);
  EXPECT_GE(seen.jarClaims, 1);
  EXPECT_GE(seen.boostersChosen, 1);
  EXPECT_GE(seen.adsWatched, 1);
  EXPECT_GE(seen.adsSkipped, 1);
}

TEST_F(Career, TheEndOfTheStoryLeadsOnToTheIdleLine) {
  ArriveAfter(kStoryLevels);
  PlayLevels(TrialSize("AMBREL_IDLE_LEVELS", 2), TrialSize("AMBREL_CAREER_RESTART_EVERY", 2));
  EXPECT_EQ(Player::State().Global().LevelsCompleted(), kStoryLevels);
  EXPECT_TRUE(Player::State().Global().IsIdleQuestStarted());
}

}  // namespace
}  // namespace ambrel
