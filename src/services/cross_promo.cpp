/*
 * Picks one of the other games at random, shows it in a scene of its own and takes that scene down
 * again. ShowPromo loads the scene and then only watches for it to vanish. CrossPromoView::Start
 * fills the window, and its buttons end in CloseAndUnload, whose unloading lets ShowPromo finish.
 * The two classes meet through the scene alone.
 */
#include "services/cross_promo.h"

#include "app/button_standard.h"
#include "app/window_base.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/field_visitor.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "services/analytics.h"
#include "state/game_data.h"
#include "state/game_settings.h"
#include "state/helpers.h"
#include "state/init_options.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

AMBREL_COMPONENT(CrossPromoView);

namespace {

constexpr int kFewShowings = 6;
constexpr int kManyShowings = 16;
constexpr int kShortPause = 3, kMiddlePause = 5, kLongPause = 7;

Scenes& AllScenes() { return Engine::Current().scenes(); }

}  // namespace

// All three conditions must hold, and both time comparisons are strict. With a counter of 2, a
// promo shown on day 10 at noon allows the next just after noon on day 13.
bool CrossPromoController::CanShowCrossPromo() {
  PlayerState& player = Player::State();
  DateTime now = Helpers::CurrentTime();
  DateTime created = DateTime::FromUnixSeconds(player.Global().InitTimestamp());
  DateTime last = DateTime::FromUnixSeconds(player.CrossPromo().LastPromoTimestamp());
  return created.AddDays(1) < now && last.AddDays(NextPromoDelayInDays()) < now &&
         LocalState::Instance().LevelsCompletedInSession >= kMinimumWinsInSession;
}

// Counters 0 to 5 give 3 days, 6 to 15 give 5, and 16 upwards gives 7. The sixth showing raises
// the counter to 6, so the pause after it is already 5 days.
int CrossPromoController::NextPromoDelayInDays() {
  int counter = Player::State().CrossPromo().Counter();
  if (counter < kFewShowings) return kShortPause;
  if (counter < kManyShowings) return kMiddlePause;
  return kLongPause;
}

// Counted before the window shows: a showing counts however it is left.
Routine CrossPromoController::ShowPromo() {
  CrossPromoState& state = Player::State().CrossPromo();
  state.SetCounter(state.Counter() + 1);
  state.SetLastPromoTimestamp(Helpers::Now());
  AllScenes().Load(kScene, LoadMode::Additive);
  // Gives the load a frame: while Find returns null, the wait below would end at once.
  co_await NextFrame();
  co_await Until([] { return AllScenes().Find(kScene) == nullptr; });
}

EGame CrossPromoController::GetRandomGame() { return Helpers::PickRandomItemFromList(GetGamesToPromo()); }

std::vector<EGame> CrossPromoController::GetGamesToPromo() {
  std::vector<EGame> games;
  for (EGame game : EGameHelper::ToList())
    if (game != EGame::Ambrel) games.push_back(game);
  return games;
}

void CrossPromoView::Fields(FieldVisitor& f) { f("crossPromoWindow", crossPromoWindow); }

void CrossPromoView::Start() {
  displayedGame = CrossPromoController::GetRandomGame();
  // Without a window the scene must still go, or ShowPromo would wait for ever.
  if (!crossPromoWindow) return CloseButton();
  WindowBase& window = *crossPromoWindow;
  window.Setup();
  Object& root = window.object().At("root");
  // The pictures are named after the games. Only the chosen one is switched on and none is
  // switched off here, so the others have to start inactive.
  root.At("image_root/" + EGameHelper::ToName(displayedGame)).SetActive(true);
  if (Object* shade = window.Shade()) ButtonStandard::Rebind(shade, *this, [this] { CloseButton(); });
  ButtonStandard::Rebind(root.Find("button_close"), *this, [this] { CloseButton(); });
  ButtonStandard::Rebind(root.Find("button_play"), *this, [this] { PlayButton(); });
  window.ShowWindow();
}

void CrossPromoView::CloseButton() {
  // A second press must not start a second CloseAndUnload.
  if (closing) return;
  closing = true;
  StartRoutine(CloseAndUnload());
}

void CrossPromoView::PlayButton() {
  if (closing) return;
  // Without an openUrl hook no page opens, but the press is still reported and the window still
  // closes.
  if (auto& open = HandOver::Instance().hooks.openUrl) open(CommonData::AppStoreLinkFor(displayedGame));
  Analytics::GameEvent("cross_promo_accept", EGameHelper::ToName(displayedGame));
  CloseButton();
}

Routine CrossPromoView::CloseAndUnload() {
  // The waits hold their own reference and count a vanished window as closed, so the scene is
  // unloaded either way.
  Ref<WindowBase> window = crossPromoWindow;
  // A press during the opening closes the window once it has opened.
  co_await Until([window] { return !window || window->WindowState != WindowBase::EWindowState::Opening; });
  if (window) window->CloseWindow();
  co_await Until([window] { return !window || window->WindowState == WindowBase::EWindowState::Close; });
  if (Scene* scene = object().GetScene()) AllScenes().Unload(scene->Name());
}

}  // namespace ambrel
