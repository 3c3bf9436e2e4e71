// The developers' panel: buttons and a frame-rate label drawn in the debug GUI over whatever screen is
// showing, while the root's switch is on (only a developer's profile turns it on).
#pragma once

#include <string>

#include "engine/input.h"

namespace ambrel {

class DebugPanel;
class GameController;
class HouseController;
class Scenes;

class CheatPanel {
 public:
  // The panel is laid out for a screen of this many pixels; a smaller window shrinks it whole.
  static constexpr float kLaidOutWidth = 1260, kLaidOutHeight = 860;
  // On a table, while the panel is on: the won level's suitcase opens and closes again.
  static constexpr Key kOpenSuitcaseKey = Key::O, kCloseSuitcaseKey = Key::L;

  // Makes the panel's buttons for this frame and runs the one pressed. Nothing while the switch is off.
  static void Draw(DebugPanel& panel);
  // Whether Draw makes anything this frame.
  static bool Shown();

 private:
  static void DrawTableOverlay(DebugPanel& panel, float scale);
  static void DrawEventButtons(DebugPanel& panel, float scale);
  static void DrawCoinJarButtons(DebugPanel& panel, float scale);
  static void OpenOrCloseSuitcase(Scenes& scenes);
  static void GoTo(const std::string& scene);
  static void OpenShop();
  static void ShowDailyReward(bool withTrophy);
  // Null while the house is not open.
  static HouseController* House();
  static void RunMiddleDialog(int location);
  static void UnlockPets();
  static void ShowDatePanel(GameController& root);
};

}  // namespace ambrel
