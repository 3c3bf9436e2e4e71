// Many levels in one process with no restart, as a player who never closes the game plays them: what
// the game keeps alive at the house's rest, with nothing open over it, must not grow with the levels
// played, from a tenth of the run on. Only the rooms' items grow, as the player restores the house. The
// short form plays a few levels; AMBREL_LONG_RUN_LEVELS=1000 is the long one (tools/soak.sh long).
#include <algorithm>
#include <map>
#include <string>

#include "app/scene_controller.h"
#include "engine/engine.h"
#include "engine/lifecycle.h"
#include "engine/scene.h"
#include "game/application.h"
#include "journey.h"
#include "pilot.h"

namespace ambrel {
namespace {

constexpr int kRestoresATable = 3;
// What the scenes hold may differ this much between two rests.
constexpr double kGrowth = 0.05;

// What the scene that stays loaded from one screen to the next holds: its objects by path, and its live
// components. The other scenes are built anew with each screen, so what levels leave behind is here.
struct Kept {
  std::map<std::string, int> objects;
  int live = 0;
};
Kept KeptByTheRootScene(Engine& engine) {
  Kept kept;
  auto count = [&](auto& self, const Object& o) -> void {
    ++kept.objects[o.Path()];
    for (int i = 0; i < o.ComponentCount(); ++i) kept.live += o.ComponentAt(i).IsActiveAndEnabled() ? 1 : 0;
    for (int i = 0; i < o.ChildCount(); ++i) self(self, o.Child(i));
  };
  if (Scene* root = engine.scenes().Find(SceneController::kRootScene))
    for (int r = 0; r < root->RootCount(); ++r) count(count, root->Root(r));
  return kept;
}

class LongRun : public Journey {
 protected:
  void PlayALevel() {
    ASSERT_TRUE(PlayToTheNextWin(*game, kRestoresATable)) << "level " << LevelsWon() + 1 << " did not end at the house";
  }
  // The house with nothing open over it, as far as it lets the next level's window close; the census
  // counts that window apart.
  void ComeToAnEmptyHouse() {
    Pilot pilot(*game);
    pilot.CloseLevelEntry();
  }
};

TEST_F(LongRun, LevelsPlayedInOneProcessLeaveNothingBehind) {
  const int levels = TrialSize("AMBREL_LONG_RUN_LEVELS", 5);
  // The first level's lessons and the first quest's start-up are behind the first rest, and the
  // features that open with the early levels by a tenth of the run.
  const int early = std::max(1, levels / 10);
  for (int level = 0; level < early && !HasFatalFailure(); ++level) PlayALevel();
  ComeToAnEmptyHouse();
  ASSERT_FALSE(HasFatalFailure());
  Kept first = KeptByTheRootScene(game->app().engine());
  SceneCensus held = TakeCensus();
  for (int level = early; level < levels && !HasFatalFailure(); ++level) PlayALevel();
  ComeToAnEmptyHouse();
  ASSERT_FALSE(HasFatalFailure());
  Kept last = KeptByTheRootScene(game->app().engine());
  SceneCensus now = TakeCensus();
  EXPECT_LE(last.live, first.live * (1 + kGrowth)) << "after " << LevelsWon() << " levels";
  for (const auto& [path, count] : last.objects)
    EXPECT_LE(count, first.objects[path]) << path << " is left behind by the levels played";
  EXPECT_LE(now.objects, held.objects * (1 + kGrowth)) << "after " << LevelsWon() << " levels";
  EXPECT_EQ(now.live, game->app().engine().lifecycle().LiveCount()) << "a live component outside the scenes";
  EXPECT_LE(now.Steady(), held.Steady() * (1 + kGrowth)) << "after " << LevelsWon() << " levels, with " << now.roomItems
                                                         << " of the rooms' items shown against " << held.roomItems;
}

}  // namespace
}  // namespace ambrel
