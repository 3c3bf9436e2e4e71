/*
 * Puts a yes/no question on screen behind a session flag and turns the answer into a request or a
 * recorded refusal. The showing routine waits first, then opens the window, binds its buttons to
 * the two answer handlers and ends when the window's object is inactive or gone. A yes starts the
 * notification request as a routine of the dashboard, so it doesn't depend on the window staying
 * open.
 */
#include "home/permission_prompt.h"

#include "app/button_standard.h"
#include "app/window_base_old.h"
#include "engine/object.h"
#include "home/dashboard.h"
#include "services/notifications_manager.h"
#include "state/game.h"
#include "state/game_settings.h"
#include "state/player.h"
#include "state/player_state.h"

namespace ambrel {
namespace {

// The trophies whose coin bonus is shown at the claim: the question waits until it has flown.
constexpr const char* kBonusTrophies[] = {"cozy_season", "strawberry", "apple_picking"};

bool BonusTrophyActive() {
  for (const char* trophy : kBonusTrophies)
    if (Game::IsThisTrophyActive(trophy)) return true;
  return false;
}

}  // namespace

Routine PermissionPrompt::ShowRequestPermissionWindow() {
  LocalState& session = LocalState::Instance();
  if (session.requestPermissionWindowShown || !dashboard.requestPermissionWindow) co_return;
  co_await Seconds(kBeforeWindow);
  if (BonusTrophyActive()) co_await Seconds(kTrophyBonusWait);
  // Read again after the waits, because the window may have gone while the routine slept.
  Ref<WindowBaseOld> window = dashboard.requestPermissionWindow;
  if (!window) co_return;
  if (!window->IsWindowOpen()) {
    // Set only when the window really opens, so a call that ends early leaves the question for a
    // later one.
    session.requestPermissionWindowShown = true;
    dashboard.HideAllDashboardUIComponents();
    window->object().SetActive(true);
    window->ShowWindow();
    // The replaced actions close the window too: the scene's own close action goes with them.
    Object& root = window->Root();
    ButtonStandard::Rebind(root.Find("button_yes"), dashboard, [this, window] {
      if (window) window->CloseWindow();
      PermissionRequestAcceptedHandler();
    });
    for (const char* deny : {"button_no", "button_close/button"})
      ButtonStandard::Rebind(root.Find(deny), dashboard, [this, window] {
        if (window) window->CloseWindow();
        PermissionRequestDeniedHandler();
      });
  }
  co_await Until([window] { return !window || !window->object().ActiveSelf(); });
}

void PermissionPrompt::PermissionRequestAcceptedHandler() {
  // A second yes on the same object closes the window but starts no further request.
  if (!requestOnce) return;
  requestOnce = false;
  if (NotificationsManager* notifications = NotificationsManager::Instance())
    dashboard.StartRoutine(notifications->RequestPermission());
}

void PermissionPrompt::PermissionRequestDeniedHandler() { Player::State().Global().PermissionDenied(); }

}  // namespace ambrel
