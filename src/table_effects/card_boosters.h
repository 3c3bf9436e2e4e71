// The magnet and joker boosters: two magnet cards, or two jokers, fly from the banner's icon into the
// deck under its top card, half a second apart, and lie there face up. With the summer solstice trophy
// its figure sends one more of the same kind.
#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "engine/ref.h"
#include "engine/routine.h"
#include "state/names.h"

namespace ambrel {

class Card;
class Object;
class TableAccess;
class TrophyFigure;

class CardBoosters {
 public:
  static constexpr float kBetweenCards = 0.5f, kAfterCards = 0.5f;
  static constexpr float kToWasteAcross = 0.9f, kToWasteGrow = 0.7f, kToWasteFromScale = 0.2f, kToWasteTilt = -35;

  CardBoosters(const TableAccess& access, TrophyFigure& trophy) : access(access), trophy(trophy) {}

  // The booster banner, whose icon the cards leave from.
  Ref<Object> banner;

  Routine MagnetBoosterEffect();
  Routine JokerBoosterEffect();
  void CreateMagnetCardAndFlyToDeck(glm::vec3 startPosition);
  void CreateJokerCardAndFlyToDeck(glm::vec3 startPosition);
  // One joker straight onto the waste pile, from the banner's icon.
  Routine JokersBoosterEffect();

 private:
  Routine SendCards(EBooster booster);
  glm::vec3 IconPosition() const;
  const TableAccess& access;
  TrophyFigure& trophy;
};

}  // namespace ambrel
