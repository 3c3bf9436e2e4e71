// Buying a location's next set of ten challenges for stars: on the board (the set-unlock window) or,
// for the first set, on the location's thumbnail (the location-unlock window, which pictures the pet its
// challenges lead to); each purchase is followed by the lock swinging away. Short of stars, a window
// leads to the rooms, where stars are earned.
#pragma once

#include <functional>
#include <string>

#include "engine/ref.h"
#include "engine/routine.h"

namespace ambrel {

class ChallengeView;
class Object;
class WindowBaseOld;

class ChallengeUnlocks {
 public:
  static constexpr float kButtonFadeIn = 0.5f;
  static constexpr float kButtonFadeOut = 0.25f;

  explicit ChallengeUnlocks(ChallengeView& view) : view(view) {}

  // The board's unlock button.
  void UnlockChallengeSetInPyramidBoard(const std::string& location);
  // The thumbnail's unlock button; in the lesson the window opens although the lesson holds the lock.
  void UnlockChallengeSetInSelector(const std::string& location, bool tutorial);
  void ShowChallengesUnlockButtonInSelector(const std::string& location);
  void HideChallengesUnlockButtonInSelector(const std::string& location);

 private:
  Routine SetWindowFlow(std::string location, int set);
  Routine LocationWindowFlow(std::string location, int set);
  Routine NotEnoughStarsFlow(std::string locationOfUnlockButton);
  // Binds the window's buy button to one purchase for this opening, taken only once the window is open,
  // while the lock still holds `held`, the stars suffice and the location's set is still on sale.
  void BindBuyButton(WindowBaseOld& window, int held, const std::string& location, std::function<void()> purchase);
  void BuySet(const std::string& location, int set);
  // The bought set's own page, whichever page the board shows.
  Routine UnlockPyramidAnim(int set);
  Routine UnlockLocationAnim(std::string location);
  void SwingLockAway(Object& lock);

  ChallengeView& view;
  int openings = 0;
};

}  // namespace ambrel
