// The selected pet on the level screen: its small icon among the head-up groups and its larger figure,
// found once when the level starts and shown and hidden with or without a fade; the short appearance of
// each pet that gives a bonus (the falcon flying to the card it strikes, the dolphin's five tokens, the
// dog's coins or item); and the dog's draw of what it brings.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "state/names.h"
#include "state/resource.h"

namespace ambrel {

class CollectionTokens;
class LevelEnd;
class LevelEndSequence;
class TableCoinStage;

enum class EPetStep { None = 0, Step1 = 1, Step2 = 2, Step3 = 3 };

class LevelPets : public Component {
 public:
  static constexpr float kShowSeconds = 0.6f;
  static constexpr int kDogCoinChance = 25;  // a draw of 1 to 100 above this brings coins

  Ref<LevelEnd> levelEnd;
  Ref<LevelEndSequence> sequence;
  Ref<TableCoinStage> coinStage;
  Ref<CollectionTokens> tokens;
  // Where the pet's icon and figure are looked for when the head-up groups do not hold both.
  std::vector<Ref<Object>> petsGOList;
  std::string sfxPetFalcon;

  void Fields(FieldVisitor& f) override;

  Object* PetIcon() const { return petIconGO.Get(); }
  Object* PetFigure() const { return petGO.Get(); }
  // The dog's reward of this level: at most one, drawn by the commit or by the consolation.
  std::vector<Resource> petRewardResources;

  // The selected pet's icon and figure, each given its picture; nothing without a selected pet.
  void FindAndAssignPetGO();
  Routine ShowPetGO();
  Routine HidePetGO();
  Routine ShowPetGOFade();
  Routine HidePetGOFade();
  Routine ShowPetIconGO();
  Routine HidePetIconGO();
  Routine ShowPetIconGOFade(bool scale, float time);
  Routine HidePetIconGOFade(bool scale, float time);

  // The appearance of a pet's bonus; a pet without one ends at once.
  Routine ShowPetBonus(EPet pet, EPetStep step, std::optional<glm::vec3> positionForPet = std::nullopt);

  Resource DrawDogReward();
  Resource DrawDogCoinReward();
  Resource DrawDogBoosterOrTicketReward();
  static int SumCoinsFromResources(std::span<const Resource> resources);

 protected:
  void Start() override;

 private:
  Routine FalconFlyIn(glm::vec3 target);
  Routine FalconFlyOff(glm::vec3 target);
  Routine DolphinTokens(EPetStep step);
  Routine DogReward();
  Routine DogCoins(Ref<Object> slot, const char* iconPath, const char* counterPath, glm::vec3 rest);
  Routine DogItem(Ref<Object> item, glm::vec3 goal, float goalScale, glm::vec3 rest);
  void AddModifier(const std::string& suffix);

  Ref<Object> petIconGO, petGO;
};

}  // namespace ambrel
