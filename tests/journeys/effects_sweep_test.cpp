// Seeded bot runs over the table's effects: a story level with obstacles, entered with chosen boosters,
// under a seasonal trophy, with a pet (fed or hungry) and the events running, played by the level bot to
// its end while undos come now and then, some while a strike charges, and the streak meter is filled now
// and then so that its tokens, lightning and falcon meet the play. Whenever the table comes to rest
// every cover count equals the table cards that overlap it from above, no card is still marked by an
// effect and no token lies anywhere but on a table card; each level ends exactly once.
//
// The short form plays the table of mixes below. AMBREL_SWEEP_LEVELS=N plays N more levels in the wide
// sweep, each with a mix drawn from its seed (AMBREL_SWEEP_SEED, 1 by default), and prints what it met:
//   tools/soak.sh sweep, or AMBREL_SWEEP_LEVELS=60 build/asan/bin/test_journeys --gtest_filter=EffectsSweep.Wide*
#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "commands.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "journey.h"
#include "level_end/level_end.h"
#include "pilot.h"
#include "services/analytics.h"
#include "state/game_data.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"
#include "table/card.h"
#include "table/solitaire_controller.h"
#include "table_effects/table_effects.h"

namespace ambrel {
namespace {

using St = ELevelState;

// Story levels (levels won before them) whose tables hold obstacles: single and multi locks, frozen
// cards, frozen and cycling cards both ways, spreading locks.
constexpr int kLocks = 23, kFrozen = 133, kCycling = 442, kSpreading = 583;

struct Mix {
  std::string name;
  std::vector<std::string> boosters;
  std::string trophy;  // empty: none
  std::string pet;     // empty: none
  bool fed = true;
  bool smallEvent = false, collectionEvent = false;
  int level = kLocks;
  int seed = 1;
};

void PrintTo(const Mix& mix, std::ostream* out) { *out << mix.name; }

// What a sweep met, for the wide form's figures.
struct Tally {
  int levels = 0, won = 0, rests = 0, undos = 0, undosInACharge = 0, strikes = 0;
};

// Every trophy that acts on a table, and the pets.
const std::vector<std::string> kTableTrophies = {
    "fools_day",      "halloween",       "back_to_school", "spring",       "family_barbecue",
    "bicycle_trip",   "autumn_walk",     "thanksgiving",   "camping_trip", "ski_resort",
    "snowman_time",   "summer_solstice", "summer_storm",   "earthday",     "chinese_new_year",
    "farmers_market", "casino",          "st_patricks",    "new_year"};
const std::vector<std::string> kPets = {"falcon", "dolphin", "dog"};

std::vector<std::string> AllLessons() {
  std::vector<std::string> names;
  for (int t = 1; t <= static_cast<int>(ETutorial::Pet_2); ++t) {
    std::string name = ETutorialNameExtensions::ToName(static_cast<ETutorial>(t));
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

class EffectsSweep : public Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    // With the server away every record stays queued: the level's end is counted there.
    LaunchAwayServerAtTheNextStart();
    ArriveAtHouse([](nlohmann::json& profile) {
      profile["global"]["levelsCompleted"] = kLocks;
      profile["global"]["coins"] = 500000;
      profile["global"]["boostersUnlocked"] = {true, true, true};
      profile["global"]["boostersQuantity"] = {99, 99, 99};
      profile["completedTutorials"] = AllLessons();
      // The hourly coins' introduction asks for the feature's own switch, not for its lesson's record:
      // a player who has had the lesson has the coins on.
      profile["global"]["hourlyCoinsEnabled"] = true;
    });
  }
  void TearDown() override {
    if (game) game->afterFrame = nullptr;
    Journey::TearDown();
  }
  void LaunchAwayServerAtTheNextStart();

  // The mix's trophy, pet and events in the profile, at the house between two levels.
  void Prepare(const Mix& mix) {
    PlayerState& p = Player::State();
    GlobalState& g = p.Global();
    g.SetLevelsCompleted(mix.level);
    g.SetCoins(std::max(g.Coins(), 500000));
    for (EBooster b : {EBooster::Fan, EBooster::Magnet, EBooster::Joker})
      if (g.BoosterQuantity(b) < 9) g.AddBooster(b, 9);
    int deadline = static_cast<int>(game->clock().UnixNow()) + 7 * 86400;
    if (mix.trophy.empty())
      p.activeEventTrophy = EventTrophyState();
    else
      p.ActivateEventTrophy(mix.trophy, 7);
    if (mix.smallEvent)
      p.CreateSmallEvent(GameData::GetSmallEventsIds().front(), deadline);
    else if (SmallEventState* s = p.SmallEvent())
      s->FinishEventAndSkipEndInfo();
    if (mix.collectionEvent)
      p.CreateCollectionEvent("christmas", 9, deadline);
    else if (CollectionEventState* c = p.CollectionEvent(); c && !c->EventFinished())
      c->FinishEventAndSkipEndInfo();
    PetsStates& pets = p.Pets();
    if (!mix.pet.empty()) {
      if (!pets.HasPet(mix.pet)) pets.AddPet(Pet::FromName(mix.pet));
      pets.SelectPet(mix.pet);
      if (mix.fed) {
        pets.AddPremiumPetFood(1);
        pets.FeedPet(mix.pet, true);
      } else if (PetState* pet = pets.FindPetState(mix.pet)) {
        pet->SaveRemainingTime(pet->RemainingSeconds());  // it has eaten all its food
      }
    }
    if (!mix.pet.empty()) EXPECT_EQ(pets.IsSelectedPetFed(), mix.fed) << "the pet's food";
  }

  static SolitaireController* Level() {
    Scene* scene = Engine::Current().scenes().Find("solitaire_new");
    return scene ? scene->FindComponent<SolitaireController>() : nullptr;
  }
  static int Queued(const std::string& eventName) {
    int n = 0;
    if (Analytics* analytics = Analytics::Find())
      for (const std::string& line : analytics->Queue())
        n += line.starts_with("game_event~") && line.find("\"event_name\":\"" + eventName + "\"") != std::string::npos;
    return n;
  }

  // The table at rest: no effect pending or in flight, nothing moving, the table Ready.
  static bool Quiet(SolitaireController& l) {
    if (l.State() != St::Ready || l.judge.pendingEffects > 0 || !l.obstacles.readyForNextSpawn ||
        l.obstacles.pendingActions > 0 || l.start.IsCardsIntroValid())
      return false;
    if (Engine::Current().tweens().IsTweening(l.object())) return false;
    if (auto* fx = l.object().Get<TableEffects>())
      if (fx->Strikes().isLightningStrikeActive || fx->Strikes().isFalconStrikeActive) return false;
    for (Card* c : l.base.allCards)
      if (c->IsTweening() || c->IsRevealing() || c->IsFlyingAway() || c->introDelay != 0) return false;
    return true;
  }

  // What a rest must show; each fault once a level, with the mix it came from.
  void CheckRest(SolitaireController& l, const Mix& mix) {
    ++tally.rests;
    auto fault = [&](const std::string& what) {
      if (faults.insert(what).second) ADD_FAILURE() << mix.name << " (seed " << mix.seed << "): " << what;
    };
    const auto& table = l.base.tableCards.Cards();
    for (std::size_t i = 0; i < table.size(); ++i) {
      int above = 0;
      for (std::size_t j = i + 1; j < table.size(); ++j) above += Card::ShapesOverlap(*table[i], *table[j]);
      if (table[i]->Covered() != above)
        fault(fmt::format("{} is covered {} times under {} cards", table[i]->DebugInfo(false), table[i]->Covered(),
                          above));
    }
    auto onTable = [&](const Object* o) {
      return std::any_of(table.begin(), table.end(), [o](const Card* c) { return &c->object() == o; });
    };
    for (Card* c : l.base.allCards) {
      if (c->isTarget) fault(c->DebugInfo(false) + " is still marked at rest");
      if (c->HasToken() && !onTable(&c->object())) fault(c->DebugInfo(false) + " carries a token off the table");
    }
    if (Scene* scene = l.object().GetScene())
      for (int r = 0; r < scene->RootCount(); ++r) {
        Object& o = scene->Root(r);
        if (o.Name() == "token" && o.ActiveSelf() && !Engine::Current().tweens().IsTweening(o))
          fault("a token lies on its own, off the table");
      }
  }

  // Plays one level of the mix from the house to the house again.
  void PlayLevel(const Mix& mix) {
    SCOPED_TRACE(mix.name);
    faults.clear();
    Prepare(mix);
    std::mt19937 dice(static_cast<unsigned>(mix.seed) * 7919u + 17u);
    int wonBefore = LevelsWon(), endsBefore = Queued("level_end") + Queued("level_abort");
    std::string command = "enter";
    for (const std::string& b : mix.boosters) command += " " + b;
    nlohmann::json answer = nlohmann::json::parse(AnswerCommand(*game, command).value_or("null"));
    ASSERT_EQ(answer.value("ok", false), true) << command << ": " << answer.dump();
    ASSERT_TRUE(game->WaitFor([] { return Level() != nullptr; }, 20)) << "no table";
    SolitaireController* level = Level();
    bool wasQuiet = false, won = false;
    bool meterStrikes = mix.trophy == "summer_storm" || (mix.pet == "falcon" && mix.fed) || mix.smallEvent;
    int mostFinalBonuses = 0;
    bool underStrike = false;
    // The end screens at 16:9: the camera's lift, the suitcase at the camera's height, the star's curve.
    float cameraAtEnd = 0, highestCamera = -1e9f, worstFollow = 0, starBow = 0;
    std::vector<glm::vec3> starPath;
    game->afterFrame = [&](auto) {
      SolitaireController* now = Level();
      if (now != level || !now) return;
      Scene* scene = now->object().GetScene();
      if (Object* camera = scene ? scene->Find("camera") : nullptr; camera && now->table.IsEnding()) {
        float y = camera->transform().WorldPosition().y;
        if (highestCamera < -1e8f) cameraAtEnd = y;
        highestCamera = std::max(highestCamera, y);
        if (Object* screen = scene->Find("level_end/congratulations"); screen && screen->ActiveInHierarchy())
          worstFollow = std::max(worstFollow, std::abs(screen->transform().WorldPosition().y - y));
        if (Object* star = scene->Find("level_end/congratulations/normal/window/star");
            star && star->ActiveInHierarchy() && Engine::Current().tweens().IsTweening(*star))
          starPath.push_back(star->transform().WorldPosition());
      }
      mostFinalBonuses = std::max(mostFinalBonuses, now->judge.finalBonusesStarted);
      won = won || now->summary.won;
      auto* fx = now->object().Get<TableEffects>();
      bool striking = fx && (fx->Strikes().isLightningStrikeActive || fx->Strikes().isFalconStrikeActive);
      if (striking && !underStrike) ++tally.strikes;
      // Now and then an undo, as the undo button gives it; one in three strikes meets one in its charge.
      bool undo = now->State() == St::Ready && now->undo.IsUndoAvailable() &&
                  ((striking && !underStrike && dice() % 3 == 0) || dice() % 400 == 0);
      underStrike = striking;
      if (undo && now->undo.UseUndo()) {
        ++tally.undos;
        tally.undosInACharge += striking;
      }
      bool quiet = Quiet(*now);
      if (quiet && !wasQuiet) {
        CheckRest(*now, mix);
        // Streaks of six are rare on these tables: now and then the meter is filled as a streak fills it,
        // so that its tokens, lightning and falcon come often enough to meet play and undos.
        if (meterStrikes && now->bonusMeter.shown && dice() % 3 == 0)
          while (!now->bonusMeter.IsFull()) now->bonusMeter.Bump(CardBase::ESuit::Hearts);
      }
      wasQuiet = quiet;
    };
    Pilot pilot(*game);
    bool home = pilot.StepUntil([&] { return !Level() && pilot.AtRest(); }, 900);
    game->afterFrame = nullptr;
    ASSERT_TRUE(home) << mix.name << ": the level did not end back at the house";
    ++tally.levels;
    tally.won += won;
    EXPECT_EQ(mostFinalBonuses, won ? 1 : 0) << mix.name << ": the final bonuses";
    EXPECT_EQ(LevelsWon() - wonBefore, won ? 1 : 0) << mix.name << ": the levels won";
    EXPECT_EQ(Queued("level_end") + Queued("level_abort") - endsBefore, 1) << mix.name << ": the level's ends";
    if (won) {
      EXPECT_NEAR(highestCamera - cameraAtEnd, 1.8f, 0.01f) << mix.name << ": the camera rises for the end screens";
      EXPECT_LT(worstFollow, 0.01f) << mix.name << ": the end screens keep to the camera";
      if (starPath.size() > 2) {
        glm::vec2 a(starPath.front()), b(starPath.back()), d = glm::normalize(b - a);
        for (glm::vec3 p : starPath) starBow = std::max(starBow, std::abs(d.x * (p.y - a.y) - d.y * (p.x - a.x)));
        EXPECT_GT(starBow, 0.3f) << mix.name << ": the star flies on a curve";
      }
    }
  }

  Tally tally;
  std::set<std::string> faults;
};

void EffectsSweep::LaunchAwayServerAtTheNextStart() {
  // No server answers at the address: nothing queued is ever sent.
  launch.server = "http://127.0.0.1:9";
}

// Each boosters mix, every trophy that acts on a table, each pet fed and one hungry, both events, over the
// obstacle tables.
const std::vector<Mix> kMixes = {
    {"solstice_falcon_small_locks",
     {"fan", "magnet", "joker"},
     "summer_solstice",
     "falcon",
     true,
     true,
     false,
     kLocks,
     1},
    {"storm_falcon_both_frozen", {"magnet"}, "summer_storm", "falcon", true, true, true, kFrozen, 2},
    {"snowman_dolphin_both_cycling", {"joker"}, "snowman_time", "dolphin", true, true, true, kCycling, 3},
    {"bicycle_dog_collection_spreading", {"fan"}, "bicycle_trip", "dog", true, false, true, kSpreading, 4},
    {"thanksgiving_hungry_falcon_small_locks", {}, "thanksgiving", "falcon", false, true, false, kLocks, 5},
    {"camping_dolphin_small_cycling", {"fan", "joker"}, "camping_trip", "dolphin", true, true, false, kCycling, 6},
    {"barbecue_dog_both_frozen", {"magnet", "joker"}, "family_barbecue", "dog", true, true, true, kFrozen, 7},
    {"fools_day_falcon_collection_spreading",
     {"fan", "magnet"},
     "fools_day",
     "falcon",
     true,
     false,
     true,
     kSpreading,
     8},
    {"spring_none_locks", {"magnet", "magnet"}, "spring", "", true, false, false, kLocks, 9},
    {"earthday_dolphin_collection_frozen", {"joker", "joker"}, "earthday", "dolphin", true, false, true, kFrozen, 10},
    {"new_year_dog_small_cycling", {"fan"}, "new_year", "dog", true, true, false, kCycling, 11},
    {"halloween_hungry_dog_small_frozen", {"joker"}, "halloween", "dog", false, true, false, kFrozen, 12},
    {"back_to_school_falcon_both_locks", {"fan", "fan"}, "back_to_school", "falcon", true, true, true, kLocks, 13},
    {"autumn_walk_dolphin_small_spreading", {"magnet"}, "autumn_walk", "dolphin", true, true, false, kSpreading, 14},
    {"ski_resort_falcon_collection_cycling", {}, "ski_resort", "falcon", true, false, true, kCycling, 15},
    {"chinese_new_year_dog_small_locks", {"joker", "magnet"}, "chinese_new_year", "dog", true, true, false, kLocks, 16},
    {"casino_hungry_dolphin_collection_frozen",
     {"fan", "magnet", "joker"},
     "casino",
     "dolphin",
     false,
     false,
     true,
     kFrozen,
     17},
    {"st_patricks_falcon_small_cycling", {"magnet"}, "st_patricks", "falcon", true, true, false, kCycling, 18},
    {"farmers_market_dog_both_spreading", {}, "farmers_market", "dog", true, true, true, kSpreading, 19},
};

class EffectsSweepMixes : public EffectsSweep, public ::testing::WithParamInterface<Mix> {};

TEST_P(EffectsSweepMixes, EachLevelEndsOnceAndEveryRestIsSound) {
  PlayLevel(GetParam());
  EXPECT_GT(tally.rests, 0) << "the table never came to rest";
  std::printf("%s: %s, %d rests checked, %d strikes, %d undos (%d in a charge)\n", GetParam().name.c_str(),
              tally.won ? "won" : "lost", tally.rests, tally.strikes, tally.undos, tally.undosInACharge);
}

INSTANTIATE_TEST_SUITE_P(Mixes, EffectsSweepMixes, ::testing::ValuesIn(kMixes),
                         [](const auto& info) { return info.param.name; });

// A mix drawn from a seed: up to three boosters, any table trophy or none, any pet fed or hungry or
// none, each event or not, one of the obstacle tables.
Mix DrawnMix(int seed) {
  std::mt19937 r(static_cast<unsigned>(seed));
  auto pick = [&r](int n) { return static_cast<int>(r() % static_cast<unsigned>(n)); };
  Mix m;
  m.seed = seed;
  const std::vector<std::string> boosters = {"fan", "magnet", "joker"};
  for (int i = pick(4); i > 0; --i) m.boosters.push_back(boosters[static_cast<std::size_t>(pick(3))]);
  int trophy = pick(static_cast<int>(kTableTrophies.size()) + 1);
  if (trophy < static_cast<int>(kTableTrophies.size())) m.trophy = kTableTrophies[static_cast<std::size_t>(trophy)];
  int pet = pick(static_cast<int>(kPets.size()) + 1);
  if (pet < static_cast<int>(kPets.size())) m.pet = kPets[static_cast<std::size_t>(pet)];
  m.fed = pick(4) != 0;
  m.smallEvent = pick(2) == 0;
  m.collectionEvent = pick(2) == 0;
  const int levels[] = {kLocks, kFrozen, kCycling, kSpreading};
  m.level = levels[pick(4)];
  m.name = fmt::format("seed {}: [{}] {} {}{} {}{}{}", seed, fmt::join(m.boosters, " "),
                       m.trophy.empty() ? "no trophy" : m.trophy, m.pet.empty() ? "no pet" : m.pet,
                       m.pet.empty() ? "" : (m.fed ? " fed" : " hungry"), m.smallEvent ? "small " : "",
                       m.collectionEvent ? "collection " : "", m.level);
  return m;
}

TEST_F(EffectsSweep, WideSweepOfDrawnMixes) {
  const int levels = TrialSize("AMBREL_SWEEP_LEVELS", 1);
  const int first = TrialSize("AMBREL_SWEEP_SEED", 1) * 1000;
  for (int i = 0; i < levels && !HasFatalFailure(); ++i) {
    Mix mix = DrawnMix(first + i);
    auto parts = [] { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); };
    int before = parts();
    PlayLevel(mix);
    std::printf("%s: %s\n", mix.name.c_str(), parts() > before ? "faults" : "sound");
  }
  std::printf("sweep: %d levels (%d won), %d rests checked, %d strikes, %d undos (%d in a charge)\n", tally.levels,
              tally.won, tally.rests, tally.strikes, tally.undos, tally.undosInACharge);
  EXPECT_GT(tally.rests, 0);
}

}  // namespace
}  // namespace ambrel
