/*
 * Runs the lesson shown once a profile holds its first pet: it uncovers the pet slot, points text,
 * an arrow and a circle at it, and lets it be pressed. RunOnChallenges sets a HomeLock state for
 * the lesson, swaps the slot's press handler meanwhile, and puts the usual one back when the
 * tutorial is no longer active.
 */
#include "features/pet_lesson.h"

#include "app/button_standard.h"
#include "app/dashboard_controller.h"
#include "app/tutorial.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/pet_slot.h"
#include "state/names.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {

namespace {

using EState = HomeLock::EState;

constexpr glm::vec3 kLessonText{0, 1.2f, 0};
constexpr glm::vec3 kArrowAbove{0, 0.5f, 0};
constexpr float kArrowAngle = 0;
constexpr float kArrowDistance = 0.6f;

}  // namespace

bool PetLesson::IsDue() {
  PlayerState& profile = Player::State();
  return !profile.IsTutorialCompleted(ETutorial::Pet_1) && profile.Pets().HasAnyPet();
}

Routine PetLesson::RunOnChallenges(Ref<Dashboard> dashboard) {
  Tutorial* tutorial = Tutorial::Instance();
  if (!IsDue() || !dashboard || !tutorial) co_return;
  HomeLock::SetState(EState::UnlockPetTutorial_1);
  DashboardController* groups = dashboard->Groups();
  if (groups && !groups->IsUIComponentVisible(PetSlot::kGroup)) {
    groups->ShowUIComponents({PetSlot::kGroup});
    co_await Seconds(kBeforeLesson);
  }
  // The wait above may have outlived the dashboard, so it is tested again here. With no slot the
  // step still shows its text.
  Ref<PetSlot> slot = dashboard ? dashboard->GetPetSlot() : nullptr;
  if (PetSlot* s = slot.Get()) {
    s->object().SetActive(true);
    // For the lesson the press calls MoveToPetScene directly; MoveToPetSceneButton is bound again
    // at the end.
    ButtonStandard::Rebind(&s->object(), *dashboard, [dashboard] {
      if (Dashboard* d = dashboard.Get()) d->MoveToPetScene();
    });
  }
  // The step holds a Ref and reads the slot's position only when it runs, so it copes with a slot
  // that has gone.
  tutorial->RegisterStep(Tutorial::EStep::Pet_1, {[slot](Tutorial& t) {
                                                    t.ShowText(kLessonText, "tutorial_unlock_pet_1");
                                                    t.nextStep = Tutorial::EStep::Finish;
                                                    PetSlot* s = slot.Get();
                                                    if (!s) return;
                                                    glm::vec3 at = s->object().transform().WorldPosition();
                                                    t.ShowArrow(at + kArrowAbove, kArrowAngle, kArrowDistance);
                                                    t.ShowCircle(at);
                                                    if (auto* press = s->object().Get<ButtonStandard>())
                                                      t.WhitelistButton(*press);
                                                  },
                                                  {}});
  tutorial->RunStep(Tutorial::EStep::Pet_1);
  // Marked as soon as the step has started, not after the press, so a player who quits halfway
  // does not get the lesson again.
  Player::State().CompleteTutorial(ETutorial::Pet_1);
  co_await Until([] { return !Tutorial::Instance() || !Tutorial::Instance()->IsActive(); });
  if (PetSlot* s = slot.Get())
    if (Dashboard* d = dashboard.Get())
      ButtonStandard::Rebind(&s->object(), *d, [dashboard] {
        if (Dashboard* owner = dashboard.Get()) owner->MoveToPetSceneButton();
      });
  HomeLock::SetReadyIf(EState::UnlockPetTutorial_1);
}

}  // namespace ambrel
