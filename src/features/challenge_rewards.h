// What a challenge level changed, shown on the board once the player is back: the won challenge's cell
// turns and the pointer moves on; a finished set's reward, credited as soon as the screen starts, is
// revealed (a pet in the congratulations window, or a box opened by the reward overlay) and the set is
// stamped. Also the lesson that buys New York's first set.
#pragma once

#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/routine.h"
#include "state/resource.h"

namespace ambrel {

class ChallengeView;
class Object;

class ChallengeRewards {
 public:
  static constexpr const char* kFirstLocation = "new_york";
  static constexpr int kFirstPetFood = 3;

  explicit ChallengeRewards(ChallengeView& view) : view(view) {}

  // Credits the first waiting set reward of the profile and gives its location; empty when none waits.
  std::string CheckForChallengesRewards();
  // `currentChallenge` is the one under way in its set, 2 to 10.
  Routine ShowPyramidProgressAnim(int currentChallenge);
  Routine ShowPyramidProgressAndGiveRewardAnim(std::string location, int setToShow);
  Routine RunChallengeTutorialIfNeeded();
  // New York's unlock button on its thumbnail, which the lesson points at.
  Object* GetNewYorkUnlockButtonForTutorial() const;
  static void RegisterLesson(ChallengeView& view);

  bool IsFirstPetUnlock() const { return isFirstPetUnlock; }
  const std::vector<Resource>& Rewards() const { return rewards; }

 private:
  void FlipCell(Object& cell);
  Routine Wave(Ref<Object> pyramid);
  Routine PresentPet(Ref<Object> page, std::string pet);
  Routine PresentBox(Ref<Object> page);
  Routine Stamp(Ref<Object> page);
  Routine MoveToNextSet();

  ChallengeView& view;
  bool isFirstPetUnlock = false;
  std::vector<Resource> rewards;
};

}  // namespace ambrel
