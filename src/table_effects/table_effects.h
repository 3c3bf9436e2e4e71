// The effects that act on a running table: the boosters chosen before the level, the seasonal trophy,
// the pets and the event tokens. A component beside the level's SolitaireController, it hooks each effect
// into the level (LevelEffects) when it is made, and reaches the cards only through the table's
// TableAccess. The figures that the effects show come with the level's scene.
#pragma once

#include <memory>

#include "engine/component.h"
#include "engine/ref.h"
#include "table_effects/booster_queue.h"
#include "table_effects/card_boosters.h"
#include "table_effects/fan_booster.h"
#include "table_effects/obstacle_boosters.h"
#include "table_effects/snowman_card.h"
#include "table_effects/trophy_figure.h"

namespace ambrel {

class SolitaireController;
class TableAccess;

class TableEffects : public Component {
 public:
  // The object whose children are the trophy figures that are not head-up groups.
  Ref<Object> trophiesParent;
  // The booster banner, and the parent of the boosters' figures.
  Ref<Object> boosterInfo;
  Ref<Object> boostersFxRoot;
  // The flying item with a trail that the effects throw (the snowman's snowballs).
  Ref<Object> flyingItemWithTrail;

  TableEffects();
  ~TableEffects() override;
  void Fields(FieldVisitor& f) override;

  const TableAccess& Access() const { return *access; }
  TrophyFigure& Trophy() { return *trophy; }
  BoosterQueue& Boosters() { return *boosters; }
  FanBooster& Fan() { return *fan; }
  CardBoosters& Cards() { return *cards; }
  SnowmanCard& Snowman() { return *snowman; }
  ObstacleBoosters& ObstacleEffects() { return *obstacleBoosters; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Install();

  Ref<SolitaireController> level;
  const TableAccess* access = nullptr;
  std::unique_ptr<TrophyFigure> trophy;
  std::unique_ptr<FanBooster> fan;
  std::unique_ptr<CardBoosters> cards;
  std::unique_ptr<BoosterQueue> boosters;
  std::unique_ptr<SnowmanCard> snowman;
  std::unique_ptr<ObstacleBoosters> obstacleBoosters;
};

}  // namespace ambrel
