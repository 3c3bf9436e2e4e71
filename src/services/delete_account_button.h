// Deleting the player's account, in two flows. The settings window's button walks the player through a
// warning, a typed "OK" and a last confirmation; only once the server confirms does the device forget
// the player, and the game quits. When the server answers an upload that this player was deleted on
// another device, the device forgets the player, says so once no other message is open, and quits.
#pragma once

#include <functional>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "services/account_deletion.h"

namespace ambrel {

class InfoDialog;
class InputFieldStandard;

class DeleteAccountButton : public Component {
 public:
  static constexpr float kLookAgain = 0.25f;
  static constexpr float kQuitAfter = 2;

  // Set by the screen that shows the button: presses count only while it holds.
  std::function<bool()> ExternalReady;
  bool IsReady() const { return !ExternalReady || ExternalReady(); }

  void DeleteAccountManually();
  void OnEditEnd(const std::string& text) { inputText = text; }
  // A dialog of this button's flow is open (one that is closing counts as gone).
  bool HasOpenDialog() const;

  // Runs on an object of its own, whether or not the screen offers the button.
  static void DeleteAccountAutomatically();

 protected:
  void Awake() override;

 private:
  Routine DeleteManually();
  Routine DeleteAutomatically();
  Routine QuitSoon(Ref<InfoDialog> dialog);
  InfoDialog* OpenDialog();
  void EndFlow();

  Ref<InfoDialog> infoDialog;
  Ref<InputFieldStandard> inputField;
  bool dialogClosed = false;
  bool mainPressed = false;
  bool deleteAccountRequest = false;
  bool validateText = false;
  std::string inputText;
  AccountDeletion::EConfirmationStatus confirmationStatus = AccountDeletion::EConfirmationStatus::Unknown;
};

}  // namespace ambrel
