// The account's deletion as the server orders it: the server answered a profile upload that it deleted
// this player on another device. Once no other message is open, the device forgets the player, tells
// the player so, and the game quits.
#pragma once

#include "engine/component.h"
#include "engine/routine.h"

namespace ambrel {

class DeleteAccountButton : public Component {
 public:
  static constexpr float kLookAgain = 0.25f;
  static constexpr float kQuitAfter = 2;

  // Runs on an object of its own, whether or not the screen offers the button.
  static void DeleteAccountAutomatically();

 private:
  Routine DeleteAutomatically();
};

}  // namespace ambrel
