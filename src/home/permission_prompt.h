// The home overlay's question whether the game may remind the player by a notification, asked once a
// run after the player collected coins. Yes asks the system once a visit (or sends the player to the
// system's settings after an earlier refusal); no and the close button keep the question away for a
// week. The overlay owns it; its flows run on the overlay.
#pragma once

#include "engine/routine.h"

namespace ambrel {

class Dashboard;

class PermissionPrompt {
 public:
  static constexpr float kBeforeWindow = 1.5f;
  static constexpr float kTrophyBonusWait = 2.8f;

  explicit PermissionPrompt(Dashboard& dashboard) : dashboard(dashboard) {}

  // Under the caller's lock; ends once the window is gone. Nothing after the first showing of the run.
  Routine ShowRequestPermissionWindow();
  void PermissionRequestAcceptedHandler();
  void PermissionRequestDeniedHandler();

  // The system's question may still be asked on this visit.
  bool requestOnce = true;

 private:
  Dashboard& dashboard;
};

}  // namespace ambrel
