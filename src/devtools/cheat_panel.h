// The developers' panel: buttons and a frame-rate label drawn in the debug GUI over whatever screen is
// showing, while the root's switch is on (only a developer's profile turns it on).
#pragma once

#include <string>

namespace ambrel {

class DebugPanel;
class GameController;

class CheatPanel {
 public:
  // The panel is laid out for a screen of this many pixels; a smaller window shrinks it whole.
  static constexpr float kLaidOutWidth = 1260, kLaidOutHeight = 860;

  // Makes the panel's buttons for this frame and runs the one pressed. Nothing while the switch is off.
  static void Draw(DebugPanel& panel);

 private:
  static void DrawTableOverlay(DebugPanel& panel, float scale);
  static void GoTo(const std::string& scene);
  static void OpenShop();
  static void ShowDailyReward(bool withTrophy);
  static void ShowDatePanel(GameController& root);
};

}  // namespace ambrel
