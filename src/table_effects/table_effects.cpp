/*
 * Builds the effect objects of a level, joins them to the table's hooks and gives them their scene
 * objects. Awake finds the SolitaireController on the same object, creates the effects around its
 * TableAccess and calls Install. Start runs later, once the host is known, and fills in banners,
 * figure, pets, level end and token objects. The hooks are therefore registered before those
 * references exist, and their lambdas read them when called. They also hold this component and the
 * controller's access, so both must live as long as the hooks are used.
 */
#include "table_effects/table_effects.h"

#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "level_end/level_end.h"
#include "level_end/level_end_trophies.h"
#include "level_end/level_pets.h"
#include "table/card.h"
#include "table/level_host.h"
#include "table/solitaire_controller.h"

namespace ambrel {

AMBREL_COMPONENT(TableEffects);

namespace {

// The level end shows the same figure, through the view it knows.
class EndTrophyFigure : public TrophyFigureView {
 public:
  // Forwards to the table's own TrophyFigure, so table and level end show and hide one and the
  // same figure.
  explicit EndTrophyFigure(TrophyFigure& figure) : figure(figure) {}
  Object* Figure() override { return figure.Figure(); }
  void Show() override { figure.Show(); }
  void Hide() override { figure.Hide(); }

 private:
  TrophyFigure& figure;
};

}  // namespace

TableEffects::TableEffects() = default;
// Defined here because unique_ptr members can only delete types that are complete.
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
    // Leaves access null, which makes Start return as well; no effect is built and no hook added.
    return;
  }
  level = *table;
  // Points into the controller, so it is valid only as long as the controller is.
  access = &table->access;
  // Built first because most of the others take a reference to it. The queue further down also
  // needs the fan and the card boosters.
  trophy = std::make_unique<TrophyFigure>(*access);
  fan = std::make_unique<FanBooster>(*access, *trophy);
  cards = std::make_unique<CardBoosters>(*access, *trophy);
  boosters = std::make_unique<BoosterQueue>(*access, *trophy, *fan, *cards);
  launch = std::make_unique<TrophyLaunch>(*access, *trophy);
  strikes = std::make_unique<TableStrikes>(*access, *trophy);
  tokens = std::make_unique<SmallEventTokens>(*access);
  endFigure = std::make_unique<EndTrophyFigure>(*trophy);
  snowman = std::make_unique<SnowmanCard>(*access, *trophy);
  obstacleBoosters = std::make_unique<ObstacleBoosters>(*access);
  // Lets the trophy launch start the snowman through a callback; the call goes through the member
  // at run time.
  launch->executeSnowman = [this] { return snowman->ExecuteSnowman(); };
  Install();
}

// The effects' hooks, in the order in which the level start runs them.
void TableEffects::Install() {
  LevelEffects& hooks = level->effects;
  const TableAccess* table = access;
  // Each entry has a name, a test for whether it applies and the routine to run.
  hooks.levelStart.push_back({"boosters", [table] { return !table->ActiveBoosters().empty(); },
                              [this] { return boosters->CheckAndLaunchBoosters(true); }});
  hooks.levelStart.push_back(
      {"trophy", [this] { return launch->HasStartEffect(); }, [this] { return launch->CheckAndLaunchTrophies(); }});
  hooks.levelStart.push_back({"tokens", [this] { return tokens->Enabled(); }, [this] { return tokens->LevelStart(); }});
  // A full meter: the small event's tokens, the summer storm's lightning, then the fed falcon.
  hooks.meterStrikes.push_back([this] { tokens->MeterPaidOut(); });
  // A card can leave the table by a match or by being knocked off; both hand its token over, so it
  // is not carried along.
  hooks.cardMatched.push_back([this](Card& card) { tokens->HandOverToken(card); });
  hooks.cardKnockedOff.push_back([this](Card& card) { tokens->HandOverToken(card); });
  hooks.undoDisarmed.push_back([this] { tokens->FadeGenerator(0, 0.1f, 0); });
  // The generator comes back after a one second delay, the same as the falcon's icon below.
  hooks.meterRearmed.push_back([this] { tokens->FadeGenerator(1, 0.25f, 1.0f); });
  hooks.meterStrikes.push_back([this] {
    // The trophy is assigned in Start, after this hook is made, so its id is compared at each
    // payout.
    if (trophy->TrophyId() == "summer_storm") access->StartRoutine(strikes->LightningStrike());
  });
  hooks.meterStrikes.push_back([this] {
    if (FedFalcon()) access->StartRoutine(strikes->FalconStrike());
  });
  // The falcon's icon follows the armed reward on which its strike depends.
  hooks.undoDisarmed.push_back([this] {
    LevelPets* pets = strikes->pets.Get();
    if (!FedFalcon() || !pets || !pets->PetIcon()) return;
    // Tweens still running on the icon are ended first, or an unfinished fade would work against
    // the new one.
    Engine::Current().tweens().KillAll(*pets->PetIcon(), false);
    pets->StartRoutine(pets->HidePetIconGOFade(false, 0.1f));
  });
  hooks.meterRearmed.push_back([this] {
    LevelPets* pets = strikes->pets.Get();
    if (!FedFalcon() || !pets || !pets->PetIcon()) return;
    // The icon returns a second later, when the pets may be gone, so the Ref and the icon are both
    // checked again.
    Ref<LevelPets> ref = *pets;
    Engine::Current().tweens().Call(access->LevelObject(), 1.0f, [ref] {
      LevelPets* p = ref.Get();
      if (!p || !p->PetIcon()) return;
      Engine::Current().tweens().KillAll(*p->PetIcon(), false);
      p->StartRoutine(p->ShowPetIconGOFade(true, 0.25f));
    });
  });
  // A drawn snowman card is the waste top when it throws; the draw goes on without waiting for it.
  hooks.cardDrawn.push_back([this, table](Card& card) {
    // The card is passed on as a Ref, because the effect waits over many frames and the card may
    // vanish in between.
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
  // The figure must be assigned before it can be hidden, so these two calls keep their order.
  trophy->FindAndAssign(access->Host().ActiveTrophy(), trophiesParent.Get());
  trophy->HideInstantly();
  if (Scene* scene = object().GetScene()) {
    // The level end gets a plain pointer; this component still owns the view.
    if (auto* end = scene->FindComponent<LevelEndTrophies>(true)) end->figure = endFigure.get();
    if (auto* pets = scene->FindComponent<LevelPets>(true)) strikes->pets = *pets;
    if (auto* end = scene->FindComponent<LevelEnd>(true)) levelEnd = *end;
    // Also set when no level end was found: Enabled() is then false and the token effects stay
    // off.
    tokens->levelEnd = levelEnd;
    if (Object* o = access->ScreenObject("token_generator")) tokens->tokenGenerator = *o;
    if (Object* o = access->ScreenObject("$left_small_event_info")) tokens->smallEventInfoIcon = *o;
    if (Object* o = access->ScreenObject("level_end/flying_item")) tokens->flyingItemWithTrailPrefab = *o;
  }
}

// False until Start has found the level end, so the falcon hooks do nothing before that.
bool TableEffects::FedFalcon() const { return levelEnd && levelEnd->events.IsFedPet("falcon"); }

}  // namespace ambrel
