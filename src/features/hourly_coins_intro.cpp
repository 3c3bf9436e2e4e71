/*
 * Introduces the hourly coins once and later flies a bought coin jar into their button. Run is a
 * start-up step that holds HomeLock through a dialogue, a tutorial lesson and the collecting
 * window; CoinJarFlyAnim is a main-loop check that acts on a session flag. Both find the
 * CollectingButton by searching the scenes whenever they need it and do without it if there is
 * none.
 */
#include "features/hourly_coins_intro.h"

#include "app/button_standard.h"
#include "app/dialogue_view.h"
#include "app/tutorial.h"
#include "app/tween_ex.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/sprite_renderer.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "features/collecting_button.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home/house_steps.h"
#include "state/game.h"
#include "state/game_settings.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

namespace {

using EState = HomeLock::EState;

// The button stands at the top: the text in the middle of the screen, the arrow under the button pointing
// up. Its tip stops below the button's countdown, which it would hide any nearer.
constexpr glm::vec3 kText{0, 1.2f, 0};
constexpr float kArrowAngle = 180;
constexpr float kArrowDistance = 1.1f;

CollectingButton* Button() { return Engine::Current().scenes().FindComponent<CollectingButton>(true); }

// Depth first, the object itself before its children, so the first match in child order wins; null
// if the tree has no such tag.
Object* FindTagged(Object& o, const std::string& tag) {
  if (o.Tag() == tag) return &o;
  for (int i = 0; i < o.ChildCount(); ++i)
    if (Object* found = FindTagged(o.Child(i), tag)) return found;
  return nullptr;
}

// The reward overlay leaves the jar under the rooms' first object.
Object* FlyingJar() {
  Scene* rooms = Engine::Current().scenes().Find(SceneName::Rooms);
  // The loop's condition also covers a rooms scene that is not loaded: nothing is searched and
  // null is returned.
  for (int i = 0; rooms && i < rooms->RootCount(); ++i)
    if (Object* found = FindTagged(rooms->Root(i), HourlyCoinsIntro::kFlyingJarTag)) return found;
  return nullptr;
}

}  // namespace

void HourlyCoinsIntro::Register(HouseSteps& steps) {
  steps.Register(EStartupStep::HourlyCoinsIntroduction,
                 HouseSteps::Flow([](HouseController& house) { return Run(house); }));
  steps.Register(EMainLoopCheck::CoinJarFlight,
                 HouseSteps::Flow([](HouseController& house) { return CoinJarFlyAnim(house); }));
}

// The enabled flag in the profile makes this a one-time step: Run sets it, and from then on the
// test fails whatever the level.
bool HourlyCoinsIntro::IsDue() {
  return HomeLock::IsReady() && !Player::State().Global().HourlyCoinsEnabled() &&
         Game::CurrentLevel() >= kUnlockLevel && LocalState::Instance().CanRunHourlyCoinsTutorial;
}

void HourlyCoinsIntro::RegisterLesson(Tutorial& tutorial) {
  tutorial.RegisterStep(Tutorial::EStep::HourlyCoins, {[](Tutorial& t) {
                                                         // Set before the button is looked for, so the lesson
                                                         // has its way to the end even when there is no
                                                         // button to point at.
                                                         t.nextStep = Tutorial::EStep::Finish;
                                                         CollectingButton* button = Button();
                                                         if (!button) return;
                                                         button->ShowCollectingButton();
                                                         glm::vec3 at = button->object().transform().WorldPosition();
                                                         t.ShowText(kText, "tutorial_hourly_coins");
                                                         t.ShowArrow(at, kArrowAngle, kArrowDistance);
                                                         if (auto* press = button->object().Get<ButtonStandard>())
                                                           t.WhitelistButton(*press);
                                                       },
                                                       {}});
}

Routine HourlyCoinsIntro::Run(Ref<HouseController> owner) {
  if (!IsDue() || !owner) co_return;
  HomeLock::SetState(EState::HourlyCoinsTutorial);
  // Set before the first wait, so the coins are enabled even if the dialogue or the lesson is cut
  // short.
  Player::State().Global().SetHourlyCoinsEnabled(true);
  owner->SkipPlayLevelWindow();
  // A missing dashboard or dialogue skips only the lines; the lesson below runs all the same.
  if (Ref<Dashboard> dashboard = owner->dashboard)
    if (auto dialog = DialogueView::Dialog::PrepareDialog(kDialogue, false))
      co_await dashboard->quests.ShowDialog(*dialog, {CollectingButton::kGroup});
  if (Tutorial* tutorial = Tutorial::Instance()) {
    RegisterLesson(*tutorial);
    tutorial->RunStep(Tutorial::EStep::HourlyCoins);
    // Done after RunStep, which can bring the button up: the refresh picks up the newly enabled
    // coins, then the button is reduced to its timer.
    if (CollectingButton* button = Button()) {
      button->ForceRefreshButton();
      button->ShowOnlyCountingTimer();
    }
    // Marked as completed when the lesson starts, not when the player ends it; the wait that
    // follows only holds back the window.
    Player::State().CompleteTutorial(ETutorial::HourlyCoins);
    // Also ends if the tutorial object goes away, so the lock is still released below.
    co_await Until([] { return !Tutorial::Instance() || !Tutorial::Instance()->IsActive(); });
  }
  // Looked up again, since the button seen before the wait may be gone.
  if (CollectingButton* button = Button()) button->ShowCollectingWindowTutorial();
  co_await Seconds(kAfterWindow);
  HomeLock::SetReadyIf(EState::HourlyCoinsTutorial);
}

// The reward overlay leaves the bought jar in the rooms; it flies on into the button. The lock is not taken.
Routine HourlyCoinsIntro::CoinJarFlyAnim(Ref<HouseController>) {
  LocalState& session = LocalState::Instance();
  // The flag is cleared only at the very end. Each early return below leaves it set, so a jar or
  // button that is not there yet is looked for again on a later check.
  if (!HomeLock::IsReady() || !session.HasPlayerJustBoughtCoinJar) co_return;
  Object* flying = FlyingJar();
  CollectingButton* button = Button();
  if (!flying || !button) co_return;
  Object* target = button->object().Find("claim/jar");
  if (!target) co_return;
  // Refs for use after the wait and in the tween's callback, where the plain pointers could point
  // at destroyed objects.
  Ref<Object> jar(*flying), landing(*target);
  flying->SetActive(true);
  // The button's own jar is made invisible while the other one flies, or two jars would be seen;
  // the callback below brings it back.
  TweenEx::AlphaTree(*target, 0, 0, 0);
  if (Object* bottom = flying->Find("bottom"))
    if (auto* sprite = bottom->Get<SpriteRenderer>()) sprite->order = kJarBottomOrder;
  co_await Seconds(kBeforeJarFlight);
  if (!jar || !landing) co_return;
  Tweens& tweens = Engine::Current().tweens();
  // Both tweens last equally long, so the jar reaches the size of the button's jar just as it
  // reaches its place. The goal is read once, at take-off, and not followed if the button moves.
  tweens.Scale(*jar, landing->transform().LocalScale(), kJarFlight);
  tweens.Move(*jar, landing->transform().WorldPosition(), kJarFlight).OnComplete([jar, landing] {
    // Each end is tested by itself: the button's jar appears even if the flying one has gone, and
    // the flying one is removed even if the button has gone.
    if (Object* t = landing.Get()) {
      TweenEx::AlphaTree(*t, 1, 1, 0);
      t->SetActive(true);
    }
    if (Object* j = jar.Get()) Destroy(*j, kJarLanded);
  });
  // Cleared once the flight has started. The tweens are not awaited, so the check returns while
  // the jar is still in the air.
  session.HasPlayerJustBoughtCoinJar = false;
}

}  // namespace ambrel
