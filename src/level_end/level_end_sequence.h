// The ending that the level screen plays after its commit: a lost or abandoned level pays its
// consolation prize; a won level opens the congratulation screen, where a suitcase flies out of the
// collectables panel and shows the rewards, and after the claim the coins and the star fly to their
// counters. Then the home screen takes over.
#pragma once

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class ButtonStandard;
class CoinCounter;
class CollectablesContainer;
class LevelEnd;
class RollingCounter;
class SolitaireController;

class LevelEndSequence : public Component {
 public:
  static constexpr int kPrizeStep = 25;
  static constexpr const char* kHomeScene = "house";

  Ref<SolitaireController> level;
  Ref<LevelEnd> levelEnd;
  Ref<CollectablesContainer> collectables;
  Ref<CoinCounter> coinCounter;
  Ref<Object> congratulations;
  Ref<RollingCounter> starsCounter;
  std::string sfxWinSound;

  void Fields(FieldVisitor& f) override;

  // The prize of a level not won: its streak coins rounded down to 25s, at least 25; 0 for none.
  static int ConsolationPrize(int streakCoins);
  Routine Run();
  void CollectRewardsButtonClicked();
  bool Claimed() const { return collectRewardsButtonClicked; }

 protected:
  void Start() override;

 private:
  Routine ShowLaggugeFly(glm::vec3 from);
  void CreateRewards();
  Routine CollectRewardAndStar(bool storyLevel);
  void PayConsolationPrize(int amount);
  void Return(bool storyLevel, bool challengeLevel, bool won);

  bool collectRewardsButtonClicked = false;
  bool running = false;
};

}  // namespace ambrel
