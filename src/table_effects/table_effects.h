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
#include "table_effects/small_event_tokens.h"
#include "table_effects/snowman_card.h"
#include "table_effects/table_strikes.h"
#include "table_effects/trophy_figure.h"
#include "table_effects/trophy_launch.h"

namespace ambrel {

class SolitaireController;
class TableAccess;
class LevelEnd;
class TrophyFigureView;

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
  TrophyLaunch& Launch() { return *launch; }
  TableStrikes& Strikes() { return *strikes; }
  SmallEventTokens& Tokens() { return *tokens; }
  SnowmanCard& Snowman() { return *snowman; }
  ObstacleBoosters& ObstacleEffects() { return *obstacleBoosters; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Install();
  bool FedFalcon() const;

  Ref<SolitaireController> level;
  const TableAccess* access = nullptr;
  std::unique_ptr<TrophyFigure> trophy;
  std::unique_ptr<FanBooster> fan;
  std::unique_ptr<CardBoosters> cards;
  std::unique_ptr<BoosterQueue> boosters;
  std::unique_ptr<TrophyLaunch> launch;
  std::unique_ptr<TableStrikes> strikes;
  std::unique_ptr<SmallEventTokens> tokens;
  // The level screen's end, which knows the pet and events of the level.
  Ref<LevelEnd> levelEnd;
  // The figure as the level end's trophies show it.
  std::unique_ptr<TrophyFigureView> endFigure;
  std::unique_ptr<SnowmanCard> snowman;
  std::unique_ptr<ObstacleBoosters> obstacleBoosters;
};

}  // namespace ambrel
