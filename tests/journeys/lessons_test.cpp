// Each obstacle lesson where the story first deals its obstacle: a player who has had every other lesson
// enters the level by taps, the lesson runs each of its steps on the way, and the level is won by taps.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "journey.h"
#include "pilot.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

// Taps and bot stretches the level may take, a lost deal played again included.
constexpr int kStepsALevel = 600;

struct Lesson {
  const char* name;
  int level;
  ETutorial taught;
  std::vector<std::string> steps;
};

class Lessons : public Journey, public ::testing::WithParamInterface<Lesson> {
 protected:
  // A player who stands before the lesson's level and has had every other lesson.
  void ArriveBefore(const Lesson& lesson) {
    Pilot pilot(*game);
    ASSERT_TRUE(pilot.StepUntil([&] { return game->FindActive("connect_group/play_btn") != nullptr; }, 20));
    Quit();
    std::string path = dataDir + "/player_v1.json";
    nlohmann::json profile = nlohmann::json::parse(std::ifstream(path));
    profile["global"]["levelsCompleted"] = lesson.level - 1;
    std::ofstream(path) << profile.dump();
    Launch();
    for (int other = 1; other <= static_cast<int>(ETutorial::Pet_2); ++other)
      if (static_cast<ETutorial>(other) != lesson.taught)
        Player::State().CompleteTutorial(static_cast<ETutorial>(other));
  }
};

TEST_P(Lessons, RunEveryStepAndTheLevelIsWonByTaps) {
  const Lesson& lesson = GetParam();
  ArriveBefore(lesson);
  Pilot pilot(*game);
  bool won = pilot.StepUntil(
      [&] { return Player::State().Global().LevelsCompleted() >= lesson.level && pilot.AtRest(); }, kStepsALevel);
  ASSERT_TRUE(won) << lesson.name << ": level " << lesson.level << " did not end at the house";
  const auto& lines = Log::Captured();
  for (const std::string& step : lesson.steps)
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const LogLine& l) { return l.text == "Tutorial: run step " + step; }))
        << lesson.name << " never ran " << step;
  EXPECT_TRUE(Player::State().IsTutorialCompleted(lesson.taught));
}

INSTANTIATE_TEST_SUITE_P(
    Story, Lessons,
    ::testing::Values(Lesson{"single_lock", 8, ETutorial::SingleLock, {"SingleLock_1", "SingleLock_2"}},
                      Lesson{"multi_lock", 14, ETutorial::MultiLock, {"MultiLock_1", "MultiLock_2"}},
                      Lesson{"supply_cards", 62, ETutorial::SupplyCard, {"SupplyCards"}},
                      Lesson{
                          "freeze_lock", 134, ETutorial::FreezeLock, {"FreezeLock_1", "FreezeLock_2", "FreezeLock_3"}},
                      Lesson{"cycling_lock", 419, ETutorial::CyclingLock, {"CyclingLock_1", "CyclingLock_2"}},
                      Lesson{"spreading_lock", 584, ETutorial::SpreadingLock, {"SpreadingLock_1", "SpreadingLock_2"}}),
    [](const ::testing::TestParamInfo<Lesson>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ambrel
