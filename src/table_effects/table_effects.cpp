#include "table_effects/table_effects.h"

#include "engine/component_types.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "table/card.h"
#include "table/level_host.h"
#include "table/solitaire_controller.h"

namespace ambrel {

AMBREL_COMPONENT(TableEffects);

TableEffects::TableEffects() = default;
TableEffects::~TableEffects() = default;

void TableEffects::Fields(FieldVisitor& f) {
  f("trophiesParent", trophiesParent);
  f("boosterInfo", boosterInfo);
  f("boostersFxRoot", boostersFxRoot);
  f("flyingItemWithTrail", flyingItemWithTrail);
}

void TableEffects::Awake() {
  SolitaireController* table = object().Get<SolitaireController>();
  if (!table) {
    Log::Error("TableEffects needs the level's SolitaireController on its object");
    return;
  }
  level = *table;
  access = &table->access;
  trophy = std::make_unique<TrophyFigure>(*access);
  fan = std::make_unique<FanBooster>(*access, *trophy);
  cards = std::make_unique<CardBoosters>(*access, *trophy);
  boosters = std::make_unique<BoosterQueue>(*access, *trophy, *fan, *cards);
  snowman = std::make_unique<SnowmanCard>(*access, *trophy);
  obstacleBoosters = std::make_unique<ObstacleBoosters>(*access);
  Install();
}

// The effects' hooks, in the order in which the level start runs them.
void TableEffects::Install() {
  LevelEffects& hooks = level->effects;
  const TableAccess* table = access;
  hooks.levelStart.push_back({"boosters", [table] { return !table->ActiveBoosters().empty(); },
                              [this] { return boosters->CheckAndLaunchBoosters(true); }});
  // A drawn snowman card is the waste top when it throws; the draw goes on without waiting for it.
  hooks.cardDrawn.push_back([this, table](Card& card) {
    if (card.isSnowmanCard) table->StartRoutine(snowman->SnowmanCardEffect(card));
  });
}

// Before the first frame, once the table knows its host: the trophy's figure is found and hidden.
void TableEffects::Start() {
  if (!access || !level || !level->HasHost()) return;
  boosters->banner = boosterInfo;
  cards->banner = boosterInfo;
  fan->fxRoot = boostersFxRoot;
  obstacleBoosters->fxRoot = boostersFxRoot;
  snowman->snowballTemplate = flyingItemWithTrail;
  trophy->FindAndAssign(access->Host().ActiveTrophy(), trophiesParent.Get());
  trophy->HideInstantly();
}

}  // namespace ambrel
