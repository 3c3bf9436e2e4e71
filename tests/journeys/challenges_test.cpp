#include <gtest/gtest.h>

#include <algorithm>

#include "app/tutorial.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home_journey.h"

namespace ambrel {
namespace {

class Challenges : public Home {
 protected:
  bool Completed(const std::string& lesson) const {
    auto done = Saved()["completedTutorials"];
    return std::find(done.begin(), done.end(), lesson) != done.end();
  }
  bool SectionLoaded(const char* scene) const { return game->FindActive(std::string(scene)) != nullptr; }
};

TEST_F(Challenges, AtLevel38ADialogueAndALessonLeadFromTheRoomsToTheChallengesAndBackOnce) {
  ArriveWith({{"levelsCompleted", 37}});
  ReadDialogue();
  ASSERT_TRUE(game->Until("challenges_btn", 5));
  game->Wait(1);
  ASSERT_TRUE(Tutorial::Instance() && Tutorial::Instance()->IsActive()) << "the lesson points at the button";
  EXPECT_TRUE(Completed("challenges_1"));
  EXPECT_TRUE(Saved()["global"]["challengesEnabled"].get<bool>());

  Tap("challenges_btn");
  ASSERT_TRUE(game->Until("$down_challenges_back/back_btn", 5));
  EXPECT_TRUE(SectionLoaded("challenges/selector"));
  EXPECT_FALSE(SectionLoaded("rooms/room_root"));
  EXPECT_EQ(HouseController::CurrentSection(), ESection::Challenges);
  // The first thumbnail is New York's, where the challenges begin.
  EXPECT_TRUE(SectionLoaded("selector/pages/new_york"));

  game->Wait(1);
  Tap("$down_challenges_back/back_btn");
  ASSERT_TRUE(game->Until("rooms/play_btn", 5));
  game->Wait(1);
  EXPECT_FALSE(SectionLoaded("challenges/selector"));
  EXPECT_EQ(HomeLock::state, HomeLock::EState::Ready);

  // Next time the button is simply there, with no dialogue and no lesson.
  Quit();
  Launch();
  Arrive();
  EXPECT_TRUE(Shows("challenges_btn"));
  EXPECT_FALSE(Shows("dialogue/shade"));
  EXPECT_FALSE(Tutorial::Instance() && Tutorial::Instance()->IsActive());
}

// Between start-up steps the lock can be free while the house is still busy: the button waits for the
// house to be ready, so no step is left presenting over a section that has gone.
TEST_F(Challenges, TheChallengesButtonActsOnlyOnceTheHouseIsReady) {
  ArriveWith({{"levelsCompleted", 37}});
  ReadDialogue();
  ASSERT_TRUE(game->Until("challenges_btn", 5));
  ASSERT_NE(HouseController::state, HouseController::EHouseState::Ready);
  HouseController* house = game->FindActive("house")->Get<HouseController>();
  house->MoveToChallengesSceneButton();
  game->Wait(1);
  EXPECT_EQ(HouseController::CurrentSection(), ESection::Main);
}

}  // namespace
}  // namespace ambrel
