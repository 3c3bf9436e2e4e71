// Random taps, drags and back keys over every screen, at any moment of any animation, from a new profile
// and from one with every feature running. Between bursts the pilot moves the game on, so that the bursts
// land on the consent, the tables, the wins, the house and its windows; now and then a burst begins with
// a press on one of the house's feature buttons, the next test ad is given an outcome, or the device's
// clock moves on. Nothing may crash (the sanitizers watch), no engine error is logged, no level entry is
// charged twice, no table is won twice, nothing paid is paid again or taken back (checked after every
// frame, from the profile), the developers' panel never shows, and whenever the pilot brings the house to
// rest its lock comes back to Ready. AMBREL_MONKEY_ACTIONS sets the length (a million in tools/soak.sh),
// AMBREL_MONKEY_SEED the run and AMBREL_MONKEY_START the profile (`new`, `every_feature` or both).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "commands.h"
#include "engine/event.h"
#include "engine/log.h"
#include "every_feature.h"
#include "home/home_lock.h"
#include "journey.h"
#include "pilot.h"
#include "state/game_data.h"
#include "state/player.h"
#include "state/player_state.h"
#include "table/table_probe.h"

namespace ambrel {
namespace {

// The world's half width and height at 1920x1080, 100 pixels a unit.
constexpr float kHalfWidth = 9.6f, kHalfHeight = 5.4f;
constexpr int kCoins = 1000000;
// Actions between two checks that a playable screen comes back, and the pilot's steps to find one.
constexpr int kCheckEvery = 250;
constexpr int kStepsToPlayable = 400;
// Once the house rests, its lock is Ready within this many seconds.
constexpr double kLockBack = 10;
constexpr int kReportEvery = 10000;
constexpr std::string_view kTableLoaded = "[SCENE LOADER] Loading scene solitaire_new";
// 2026-12-26, ten in the morning UTC: Christmas runs.
constexpr int kEveryFeatureStart = 1798279200;
// The clock moves on by up to three days at a time.
constexpr double kLongestClockMove = 3 * 86400;

// The house's ways to its features' screens, and the coins' plus to the shop.
constexpr const char* kWaysIn[] = {"hud/events/$left_event_button",
                                   "hud/bottom_panel/$down_trophy_btn",
                                   "hud/$top_collecting_button",
                                   "$down_challenges_button/challenges_btn",
                                   "$down_pet_btn",
                                   "$left_small_event_btn",
                                   "plus_btn",
                                   "settings_btn"};
constexpr const char* kAdOutcomes[] = {"ad watched", "ad skipped", "ad fail", "ad unavailable"};

// The screens and windows met: the loaded scenes and the roots of whatever takes a tap.
void Meet(Harness& game, std::set<std::string>& met) {
  for (const std::string& scene : game.Scenes()) met.insert(scene);
  for (const ScreenButton& button : game.Buttons())
    for (std::string_view mark : {"_window", "_sheet", "_request", "_shop", "(Clone)"})
      if (std::size_t at = button.path.find(mark); at != std::string::npos) {
        std::size_t end = button.path.find('/', at);
        std::size_t begin = button.path.rfind('/', at);
        begin = begin == std::string::npos ? 0 : begin + 1;
        met.insert(button.path.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
      }
}

// The profile's counts that the checks after every frame follow.
struct Ledger {
  PaidMarks paid;
  int stars = 0, won = 0;
  int premiumFood = 0, lastFreeFood = 0;
  std::map<std::string, int> foodBought;  // seconds, by pet

  static Ledger Of(const PlayerState& p) {
    Ledger l{PaidMarks::Of(p),
             p.Global().TotalStars(),
             p.Global().TotalLevelsCompleted(),
             p.Pets().PremiumPetFoodCount(),
             p.Pets().lastFreePetFoodTimestamp,
             {}};
    for (const PetState& pet : p.Pets().petsStates) l.foodBought[pet.Id()] = pet.foodSecondsPurchased;
    return l;
  }

  // A change since `before` that no win, purchase of a set or feeding explains, or empty.
  std::string UnexplainedSince(const Ledger& before) const {
    int expected = before.stars + GameData::StarsForWin * (won - before.won) -
                   GameData::ChallengeSetPrice * (paid.setsBought - before.paid.setsBought);
    if (stars != expected) return fmt::format("the stars are {}, not {}", stars, expected);
    int fed = 0;
    for (const auto& [pet, seconds] : foodBought)
      if (auto was = before.foodBought.find(pet); was != before.foodBought.end()) fed += seconds - was->second;
    int portions = std::max(0, before.premiumFood - premiumFood);
    int feeding = GameData::PremiumPetFoodFeedTime * portions +
                  (lastFreeFood != before.lastFreeFood ? GameData::FreePetFoodFeedTime : 0);
    if (fed != feeding) return fmt::format("the pets were fed {} s, {} s paid for", fed, feeding);
    return "";
  }
};

class Monkey : public Journey, public ::testing::WithParamInterface<const char*> {
 protected:
  Monkey() { quietEvents = false; }

  std::mt19937 random{static_cast<unsigned>(TrialSize("AMBREL_MONKEY_SEED", 1))};

  float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
  glm::vec2 AnyPoint() { return {Uniform(-kHalfWidth, kHalfWidth), Uniform(-kHalfHeight, kHalfHeight)}; }
  template <class T, std::size_t N>
  const T& AnyOf(const T (&choices)[N]) {
    return choices[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
  }

  // One random action, then a random moment for the next: none, a frame or a part of an animation.
  void Act(Pilot& pilot) {
    int kind = std::uniform_int_distribution<int>(0, 99)(random);
    if (std::getenv("AMBREL_MONKEY_TRACE")) {
      std::vector<ScreenButton> shown = game->Buttons();
      std::string paths;
      for (const ScreenButton& b : shown) paths += " " + b.path + fmt::format("@{:.1f},{:.1f}", b.at.x, b.at.y);
      const TableProbe* table = FindTableProbe();
      std::fprintf(stderr, "MONKEY %d %s %d %d:%s\n", kind, table ? table->StateName().c_str() : "-",
                   Player::State().Global().LevelsCompleted(), Player::State().Global().Coins(), paths.c_str());
    }
    // The bot swallows real input: it plays only in the pilot's own steps.
    if (kind < 80) game->SetBot(false);
    if (kind < 36) {
      std::vector<ScreenButton> buttons = OnScreen();
      if (!buttons.empty()) game->TapAt(AnyButton(buttons));
    } else if (kind < 52) {
      game->TapAt(AnyPoint());
    } else if (kind < 62) {
      game->Drag(AnyPoint(), AnyPoint(), Uniform(0, 0.6f));
    } else if (kind < 67) {
      game->Key("back");
    } else if (kind < 75) {
      std::string_view way = AnyOf(kWaysIn);
      std::vector<ScreenButton> buttons = OnScreen();
      auto button =
          std::find_if(buttons.begin(), buttons.end(), [&](const ScreenButton& b) { return b.path.ends_with(way); });
      if (button != buttons.end()) game->TapAt(button->at);
    } else if (kind < 79) {
      AnswerCommand(*game, AnyOf(kAdOutcomes));
    } else if (kind < 80) {
      game->MoveClock(Uniform(60, kLongestClockMove));
    } else {
      pilot.Step();
    }
    int pause = std::uniform_int_distribution<int>(0, 3)(random);
    if (pause > 0) game->Wait(pause == 1 ? Harness::kStep : Uniform(0, 0.5f));
  }

  // What takes a tap and lies on the screen, where a finger can reach it.
  std::vector<ScreenButton> OnScreen() const {
    std::vector<ScreenButton> buttons = game->Buttons();
    std::erase_if(
        buttons, [](const ScreenButton& b) { return std::abs(b.at.x) > kHalfWidth || std::abs(b.at.y) > kHalfHeight; });
    return buttons;
  }

 private:
  glm::vec2 AnyButton(const std::vector<ScreenButton>& buttons) {
    return buttons[std::uniform_int_distribution<std::size_t>(0, buttons.size() - 1)(random)].at;
  }
};

TEST_P(Monkey, RandomTapsDragsAndBackKeysNeverBreakTheGameNorPayTwice) {
  const std::string start = GetParam();
  if (const char* only = std::getenv("AMBREL_MONKEY_START"); only && start != only) GTEST_SKIP();
  const int actions = TrialSize("AMBREL_MONKEY_ACTIONS", 3000);
  if (start == "every_feature") {
    launch.now = kEveryFeatureStart;
    ASSERT_NO_FATAL_FAILURE(
        ArriveAtHouse([](nlohmann::json& profile) { FillEveryFeature(profile, kEveryFeatureStart); }));
  }
  Pilot pilot(*game);
  pilot.topUpCoins = false;
  auto coins = [] { return Player::State().Global().Coins(); };
  auto levels = [] { return Player::State().Global().LevelsCompleted(); };
  Player::State().Global().SetCoins(kCoins);
  // Each table that loads may have cost one entry fee and be won once. A fee is taken in the frame of the
  // press, its table loads in a later one: at any moment one fee may be ahead of its table.
  int entries = 0, tables = 0, wins = 0;
  int lastCoins = coins();
  Subscription fees = GlobalState::OnCoinsChange().Subscribe([&] {
    if (coins() - lastCoins == -GameData::LevelEntryCost() && !FindTableProbe()) ++entries;
    lastCoins = coins();
  });
  // After every frame, from the profile: no count below zero or past its end, no payment taken back or
  // made twice at once, the stars moved only by the wins (one each) and the sets bought, and the pets' food
  // only by one feeding, free once when due or premium for each portion spent.
  std::string fault;
  Ledger last = Ledger::Of(Player::State());
  game->afterFrame = [&](auto) {
    const PlayerState& profile = Player::State();
    Ledger now = Ledger::Of(profile);
    if (fault.empty()) fault = ImpossibleCount(profile);
    if (fault.empty()) fault = now.paid.TakenBackFrom(last.paid);
    if (fault.empty()) fault = now.paid.PaidTwiceSince(last.paid);
    if (fault.empty()) fault = now.UnexplainedSince(last);
    last = std::move(now);
  };
  std::size_t logRead = 0;
  auto countTables = [&] {
    const auto& lines = Log::Captured();
    for (; logRead < lines.size(); ++logRead) {
      tables += lines[logRead].text.starts_with(kTableLoaded);
      if (lines[logRead].level == LogLevel::Error) ADD_FAILURE() << "engine error: " << lines[logRead].text;
    }
  };
  std::set<std::string> met;
  for (int action = 0; action < actions; ++action) {
    if (FindTableProbe() && coins() < kCoins / 2) Player::State().Global().SetCoins(kCoins);
    int levelsBefore = levels();
    Act(pilot);
    Meet(*game, met);
    wins += levels() - levelsBefore;
    countTables();
    EXPECT_LE(entries, tables + 1) << "action " << action << ": an entry charged twice";
    EXPECT_LE(wins, tables) << "action " << action << ": a table won twice";
    EXPECT_EQ(fault, "") << "action " << action;
    if (entries > tables + 1 || wins > tables || !fault.empty()) break;

    if ((action + 1) % kCheckEvery == 0) {
      Pilot finder(*game);
      bool playable = finder.StepUntil(
          [&] {
            const TableProbe* probe = FindTableProbe();
            return finder.AtRest() || (probe && probe->StateName() == "Ready");
          },
          kStepsToPlayable);
      if (const char* shots = std::getenv("AMBREL_SHOTS"); shots && !playable)
        game->Shot(std::string(shots) + "/monkey_stuck.png");
      ASSERT_TRUE(playable) << "after action " << action << " no playable screen came back; next tap "
                            << (finder.NextTap() ? finder.NextTap()->path : "none") << "; " << Screen();
      if (finder.AtRest()) {
        // What the house presents as it comes to rest (an offer, the cross-promotion) is the pilot's to take;
        // the next level's window holds the lock until it closes, and a booster's ceremony keeps it open
        // until its free pack is collected.
        bool rested = finder.ComeToRest() && finder.Settle();
        ASSERT_TRUE(rested && game->WaitFor([] { return HomeLock::IsReady(); }, kLockBack))
            << "after action " << action << " the house rests with its lock at " << static_cast<int>(HomeLock::state)
            << "; " << Screen();
      }
      ASSERT_TRUE(game->DebugButtons().empty()) << "after action " << action << " the developers' panel shows";
      // A long run tells how far it has come, and would otherwise hold every line of its log.
      countTables();
      if ((action + 1) % kReportEvery == 0)
        std::fprintf(stderr, "monkey: %d actions, %d tables, %d wins, %zu screens met\n", action + 1, tables, wins,
                     met.size());
      Log::Clear();
      logRead = 0;
    }
  }
  game->afterFrame = nullptr;
  std::string screens;
  for (const std::string& screen : met) screens += " " + screen;
  std::fprintf(stderr, "monkey from %s: %d actions, %d tables, %d wins, screens met:%s\n", start.c_str(), actions,
               tables, wins, screens.c_str());
}

INSTANTIATE_TEST_SUITE_P(From, Monkey, ::testing::Values("new", "every_feature"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace ambrel
