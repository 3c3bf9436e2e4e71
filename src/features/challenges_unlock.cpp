/*
 * Runs a one-time flow as one of the house's start-up steps. Run takes the home lock, sets the
 * flag that IsDue reads, plays the dialogue, shows and rebinds the button, then starts the lesson
 * from RegisterLesson and waits until it ends. The lock state taken at the start is handed back
 * after that wait.
 */
#include "features/challenges_unlock.h"

#include "app/button_standard.h"
#include "app/dashboard_controller.h"
#include "app/dialogue_view.h"
#include "app/tutorial.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "home/dashboard.h"
#include "home/home_lock.h"
#include "home/house_controller.h"
#include "home/house_steps.h"
#include "home/rooms_view.h"
#include "state/game.h"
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

void ChallengesUnlock::Register(HouseSteps& steps) {
  steps.Register(EStartupStep::ChallengesUnlock, HouseSteps::Flow([](HouseController& house) { return Run(house); }));
}

bool ChallengesUnlock::IsDue() {
  // At level 37 this is false, at 38 true, and false again once Run has set the flag.
  return !Player::State().Global().ChallengesEnabled() && Game::CurrentLevel() >= kUnlockLevel;
}

void ChallengesUnlock::RegisterLesson(Tutorial& tutorial) {
  tutorial.RegisterStep(Tutorial::EStep::UnlockChallenges_1,
                        {[](Tutorial& t) {
                           RoomsView* rooms = Engine::Current().scenes().FindComponent<RoomsView>();
                           Object* button = rooms ? rooms->challengesButton.Get() : nullptr;
                           t.ShowText(kLessonText, "tutorial_unlock_challenges_1");
                           // Set ahead of the early return, so the step has its successor even
                           // when no button is found and only the text shows.
                           t.nextStep = Tutorial::EStep::Finish;
                           if (!button) return;
                           glm::vec3 at = button->transform().WorldPosition();
                           t.ShowArrow(at + kArrowAbove, kArrowAngle, kArrowDistance);
                           if (ButtonStandard* press = button->Get<ButtonStandard>()) t.WhitelistButton(*press);
                         },
                         {}});
}

// Only from a free home screen: a window that a press opened between the start-up steps (the settings)
// keeps the lock, and the unlock waits for the next visit.
Routine ChallengesUnlock::Run(Ref<HouseController> owner) {
  if (!IsDue() || !owner || !HomeLock::IsReady()) co_return;
  HomeLock::SetState(EState::UnlockChallengesDialog);
  // Set before the first wait: from here IsDue is false, so another Run returns at once.
  Player::State().Global().SetChallengesEnabled(true);
  owner->SkipPlayLevelWindow();
  Ref<Dashboard> dashboard = owner->dashboard;
  if (dashboard) {
    if (auto dialog = DialogueView::Dialog::PrepareDialog(kDialogue, false))
      co_await dashboard->quests.ShowDialog(*dialog, {});
  }
  RoomsView* rooms = Engine::Current().scenes().FindComponent<RoomsView>();
  if (rooms && rooms->challengesButton) {
    Object* button = rooms->challengesButton.Get();
    button->SetActive(true);
    // The press may come long after this routine has ended, so the handler keeps a Ref and looks
    // the house up again instead of holding a plain pointer.
    ButtonStandard::Rebind(button, *rooms, [owner] {
      if (HouseController* h = owner.Get()) h->MoveToChallengesScene();
    });
  }
  if (dashboard && dashboard->Groups()) dashboard->Groups()->ShowUIComponents({RoomsView::kChallengesGroup});
  co_await Seconds(kBeforeLesson);
  if (Tutorial* tutorial = Tutorial::Instance()) {
    RegisterLesson(*tutorial);
    tutorial->RunStep(Tutorial::EStep::UnlockChallenges_1);
    Player::State().CompleteTutorial(ETutorial::UnlockChallenges_1);
    // A tutorial that disappears ends the wait as well, otherwise the lock would stay taken.
    co_await Until([] { return !Tutorial::Instance() || !Tutorial::Instance()->IsActive(); });
  }
  // Reached also without a dashboard, rooms or tutorial, since those parts are skipped rather than
  // returned from.
  HomeLock::SetReadyIf(EState::UnlockChallengesDialog);
  if (HouseController* h = owner.Get()) h->MarkChallengesTutorialShown();
}

}  // namespace ambrel
