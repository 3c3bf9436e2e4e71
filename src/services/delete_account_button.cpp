/*
 * Runs account deletion as routines over one InfoDialog, whose texts and buttons change from step
 * to step. In DeleteManually the dialog's handlers only set mainPressed and dialogClosed, and the
 * routine polls these between steps. DeleteAutomatically asks nothing and wipes the device first,
 * then tells the player. A deletion confirmed on the dialog ends in QuitSoon, which runs on an
 * object that does not belong to the settings window.
 */
#include "services/delete_account_button.h"

#include <optional>

#include "app/button_standard.h"
#include "app/info_dialog.h"
#include "app/input_field_standard.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "services/player_sync.h"
#include "state/init_options.h"
#include "state/names.h"

namespace ambrel {
namespace {

constexpr const char* kDialog = "prefabs/info_dialog";
constexpr const char* kInputField = "prefabs/input_field";
// Below the message, above the buttons.
constexpr float kInputFieldY = -0.45f;

bool AnyDialogOpen() { return Engine::Current().scenes().FindComponent<InfoDialog>(true) != nullptr; }

// A flow that must outlive the screen it began on runs on an object of its own.
DeleteAccountButton& OnOwnObject() {
  Object& holder = CreateObject("delete_account");
  auto& flow = holder.Add<DeleteAccountButton>();
  // Where deletion is not offered, the component has just hidden its object.
  holder.SetActive(true);
  return flow;
}

void QuitApplication() {
  // Without a quit hook nothing happens.
  if (auto& quit = HandOver::Instance().hooks.quitApplication) quit();
}

}  // namespace

void DeleteAccountButton::Awake() {
  if (!CommonData::IsDeleteAccountEnabled()) {
    object().SetActive(false);
    return;
  }
  // The component also lives on objects without a button, as OnOwnObject makes them; then there is
  // no press to bind.
  if (object().Get<ButtonStandard>())
    ButtonStandard::Rebind(&object(), *this, [this] {
      if (IsReady()) DeleteAccountManually();
    });
}

bool DeleteAccountButton::HasOpenDialog() const { return infoDialog && !dialogClosed; }

void DeleteAccountButton::DeleteAccountManually() {
  // The flow's state sits in shared fields, so a second routine must not start while the first
  // one's dialog is open.
  if (HasOpenDialog()) return;
  StartRoutine(DeleteManually());
}

// Returns null when the prefab has no InfoDialog, after destroying the instance so that no stray
// object stays on the screen. Callers have to check.
InfoDialog* DeleteAccountButton::OpenDialog() {
  Object& made = Instantiate(kDialog);
  InfoDialog* dialog = made.Get<InfoDialog>();
  if (!dialog) {
    Log::Error("DeleteAccountButton: {} has no InfoDialog", kDialog);
    Destroy(made);
    return nullptr;
  }
  return dialog;
}

// Leaves infoDialog and dialogClosed alone: a closing message may still be showing, and
// HasOpenDialog must hold until it goes. Emptying inputText keeps the text typed in one attempt
// from confirming the next.
void DeleteAccountButton::EndFlow() {
  deleteAccountRequest = false;
  validateText = false;
  inputText.clear();
}

// Each step waits for its button or for the dialog to go; a dialog that goes ends the flow.
Routine DeleteAccountButton::DeleteManually() {
  InfoDialog* opened = OpenDialog();
  if (!opened) co_return;
  infoDialog = opened;
  dialogClosed = false;
  mainPressed = false;
  opened->onMainAction.Subscribe(*this, [this] {
    mainPressed = true;
    // The flag is read at the moment of the press, so later steps decide through
    // closeAfterMainAction whether the main button also ends the flow.
    if (InfoDialog* d = infoDialog.Get(); d && d->closeAfterMainAction) dialogClosed = true;
  });
  opened->onCancelAction.Subscribe(*this, [this] { dialogClosed = true; });
  auto gone = [this] { return !infoDialog || dialogClosed; };
  auto pressedOrGone = [this, gone] { return mainPressed || gone(); };

  PlayerSync* sync = PlayerSync::Find();
  opened->ShowSpinner(true);
  opened->SetInfoStringId("delete_account_please_wait");
  opened->HideMainButton();
  opened->HideCancelButton();
  // A sync already under way is waited out before the player can go on. Without a PlayerSync the
  // wait ends at once, and the deletion is later reported as failed.
  co_await Until([sync, gone] { return gone() || !sync || !sync->IsSyncing(); });
  // This check comes after each wait on the player because infoDialog may be empty by then, and
  // the lines that follow use it unchecked.
  if (gone()) co_return EndFlow();

  // The warning keeps the labels the dialog comes with.
  InfoDialog* dialog = infoDialog.Get();
  dialog->ShowSpinner(false);
  dialog->SetInfoStringId("delete_account_warning_info");
  dialog->ShowMainButton();
  dialog->ShowCancelButton();
  // The next steps reuse this dialog, so the main button must not close it.
  dialog->closeAfterMainAction = false;
  // Cleared before each wait for the button; a press left over from the previous step would
  // otherwise pass the next one unasked.
  mainPressed = false;
  co_await Until(pressedOrGone);
  if (gone()) co_return EndFlow();

  deleteAccountRequest = true;
  dialog = infoDialog.Get();
  dialog->Setup("delete_account_confirm_info", "button_confirm", "button_cancel");
  Object& windowRoot = dialog->object().At("window_root");
  // The field is made under the dialog's own window root, so it belongs to the dialog and not to
  // the settings screen.
  Object& fieldObject = Instantiate(kInputField, &windowRoot);
  fieldObject.transform().SetLocalPosition({0, kInputFieldY, 0});
  if (auto* field = fieldObject.Get<InputFieldStandard>()) {
    field->SetRoot(&windowRoot);
    field->OnEditEnd = [this](const std::string& text) { OnEditEnd(text); };
    inputField = field;
  }
  fieldObject.SetActive(true);
  mainPressed = false;
  co_await Until([this, gone] { return mainPressed || gone(); });
  if (gone()) co_return EndFlow();
  validateText = true;

  // A keyboard still open when Confirm is pressed has not ended its editing: what it shows counts.
  if (InputFieldStandard* field = inputField.Get()) {
    if (field->State() == InputFieldStandard::EInputFieldState::Edit) inputText = field->Text();
    Destroy(field->object());
  }
  // inputText holds what OnEditEnd last stored, or the field's current text when it was still
  // being edited.
  confirmationStatus = AccountDeletion::Verdict(inputText);
  dialog = infoDialog.Get();
  if (confirmationStatus == AccountDeletion::EConfirmationStatus::Fail) {
    dialog->Setup("delete_account_confirmation_fail", "button_ok", std::nullopt);
    // The first handler now sets dialogClosed on the press, so HasOpenDialog turns false and the
    // player can start again.
    dialog->closeAfterMainAction = true;
    co_return EndFlow();
  }
  dialog->Setup("delete_account_confirmation_success", "button_delete", "button_cancel");
  dialog->ShowCancelButton();
  mainPressed = false;
  co_await Until(pressedOrGone);
  if (gone()) co_return EndFlow();

  dialog = infoDialog.Get();
  // Drops the handler from the start of the flow; the final button gets a new one below, depending
  // on the outcome.
  dialog->onMainAction.Clear();
  dialog->SetInfoStringId("delete_account_please_wait");
  dialog->HideMainButton();
  dialog->HideCancelButton();
  dialog->ShowSpinner(true);
  if (sync) {
    sync->DeleteProfileRequest();
    // Does not watch the dialog: the request has been sent, and the device has to follow the
    // server's answer even if the message has gone.
    co_await Until([sync] { return sync->DeleteProfileResult != PlayerSync::EDeleteProfileResult::Unknown; });
  }
  // Only an explicit Success wipes the device. Another result, or no PlayerSync at all, leaves the
  // player's data in place.
  bool deleted = sync && sync->DeleteProfileResult == PlayerSync::EDeleteProfileResult::Success;
  if (deleted) {
    AccountDeletion::DeleteAccountOnDevice();
    Log::Info("Account has been deleted");
  }

  // The dialog may have vanished during that unwatched wait, so it is fetched and checked again.
  dialog = infoDialog.Get();
  if (!dialog) co_return EndFlow();
  dialog->ShowSpinner(false);
  dialog->SetMainButtonStringId("button_ok");
  dialog->ShowMainButton();
  dialog->SetInfoStringId(deleted ? "delete_account_success" : "delete_account_fail");
  if (!deleted) {
    dialog->closeAfterMainAction = true;
    dialog->onMainAction.Subscribe(*this, [this] { dialogClosed = true; });
    co_return EndFlow();
  }
  Ref<InfoDialog> shown = dialog;
  // The settings window may close under the dialog: the quitting does not depend on it.
  dialog->onMainAction.Subscribe(*this, [shown] {
    DeleteAccountButton& quitting = OnOwnObject();
    quitting.StartRoutine(quitting.QuitSoon(shown));
  });
  EndFlow();
}

// Takes the dialog as a reference that may be empty: the message is then skipped, and the quitting
// still follows after kQuitAfter seconds. Clearing the main action keeps another press from
// starting a second countdown.
Routine DeleteAccountButton::QuitSoon(Ref<InfoDialog> dialog) {
  if (InfoDialog* quitting = dialog.Get()) {
    quitting->onMainAction.Clear();
    quitting->ShowSpinner(true);
    quitting->HideMainButton();
    quitting->SetInfoStringId("delete_account_quit_app");
  }
  co_await Seconds(kQuitAfter);
  QuitApplication();
}

void DeleteAccountButton::DeleteAccountAutomatically() {
  // The routine runs on the new object's component, which is why a static method can start it.
  DeleteAccountButton& flow = OnOwnObject();
  flow.StartRoutine(flow.DeleteAutomatically());
}

// Looks every quarter of a second for an open dialog and wipes the device only when there is none,
// so the wipe waits along with the message.
Routine DeleteAccountButton::DeleteAutomatically() {
  while (AnyDialogOpen()) co_await Seconds(kLookAgain);
  AccountDeletion::DeleteAccountOnDevice();
  Log::Info("Account has been deleted");

  InfoDialog* shown = OpenDialog();
  if (!shown) co_return;
  Ref<InfoDialog> dialog(*shown);
  shown->closeAfterMainAction = false;
  shown->ShowSpinner(false);
  shown->Setup("delete_account_sync_response", "button_ok", std::nullopt);
  mainPressed = false;
  shown->onMainAction.Subscribe(*this, [this] { mainPressed = true; });
  co_await Until([this] { return mainPressed; });
  // This flow already runs on an object of its own, so it awaits QuitSoon directly instead of
  // making another.
  co_await QuitSoon(dialog);
}

AMBREL_COMPONENT(DeleteAccountButton);

}  // namespace ambrel
