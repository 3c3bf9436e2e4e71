// The ending that the level screen plays after its commit: a lost or abandoned level pays its
// consolation prize; a won level opens the congratulation screen, where a suitcase flies out of the
// collectables panel and shows the rewards, and after the claim the coins and the star fly to their
// counters. Then the home screen takes over.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "state/resource.h"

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
  static constexpr const char* kCoinsGroup = "$top_coins_panel";
  static constexpr const char* kStarsGroup = "$top_stars_panel";
  static constexpr float kPrizeShade = 0.8f, kPrizeShadeFade = 0.2f, kPrizeIn = 1.0f, kPrizeScale = 1.5f;
  static constexpr float kPrizeShown = 2.0f, kPrizeOut = 0.5f;
  static constexpr float kJingleVolume = 0.5f, kMusicBack = 2.5f;

  Ref<SolitaireController> level;
  Ref<LevelEnd> levelEnd;
  Ref<CollectablesContainer> collectables;
  Ref<CoinCounter> coinCounter;
  Ref<Object> congratulations;
  Ref<RollingCounter> starsCounter;
  // Shown over the table when a level that was not won pays its prize: "shade" and "scalable" with
  // "value", "label", "coin" and "pet_reward".
  Ref<Object> consolationPrize;
  // Icons of rewards by their names under "root/booster/", "root/powerup/" and "root/other/".
  Ref<Object> rewardSpritesHolder;
  Ref<Object> cameraObject;
  std::string sfxWinSound;
  std::string congratulationsMusic;
  std::string sfxPetDog;
  std::string sfxPetDolphin;
  static constexpr float zoomOutLenght = 3.0f;
  static constexpr float kCameraLift = 1.8f;

  void Fields(FieldVisitor& f) override;

  // The prize of a level not won: its streak coins rounded down to 25s, at least 25; 0 for none.
  static int ConsolationPrize(int streakCoins);
  Routine Run();
  // The template of a reward's icon; none for a kind without one.
  Object* GetResourceIconGO(EResource type) const;
  // How far the camera rises for the end screens: more the less of the scene's height it shows.
  static float CameraLift(float visibleHeight);
  bool CameraIsInOutro() const { return cameraIsInOutro; }
  void CollectRewardsButtonClicked();
  bool Claimed() const { return collectRewardsButtonClicked; }

 protected:
  void Start() override;

 private:
  Routine ShowLaggugeFly(glm::vec3 from);
  void CreateRewards();
  Routine CollectRewardAndStar(bool storyLevel);
  void PayConsolationPrize(int amount);
  Routine ShowConsolationPrize(int prizeValue);
  void PlayCongratulations();
  void FlashSuitcaseCoins(Object& suitcase);
  void Return(bool storyLevel, bool challengeLevel, bool won);
  void StartCameraOutro();
  Routine PetPresentations();
  void StartSmallEventClaim(const std::shared_ptr<bool>& running);

  bool cameraIsInOutro = false;

  bool collectRewardsButtonClicked = false;
  bool running = false;
};

}  // namespace ambrel
