#include "services/delete_account_button.h"

#include <memory>
#include <optional>

#include "app/info_dialog.h"
#include "engine/component_types.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene.h"
#include "services/account_deletion.h"
#include "state/init_options.h"

namespace ambrel {
namespace {

constexpr const char* kDialog = "prefabs/info_dialog";

bool AnyDialogOpen() {
  Scenes& scenes = Engine::Current().scenes();
  for (int s = 0; s < scenes.Count(); ++s) {
    Scene& scene = scenes.At(s);
    for (int r = 0; r < scene.RootCount(); ++r)
      if (!scene.Root(r).GetAllInChildren<InfoDialog>().empty()) return true;
  }
  return false;
}

}  // namespace

void DeleteAccountButton::DeleteAccountAutomatically() {
  Object& holder = CreateObject("delete_account");
  holder.SetActive(true);
  auto& flow = holder.Add<DeleteAccountButton>();
  flow.StartRoutine(flow.DeleteAutomatically());
}

Routine DeleteAccountButton::DeleteAutomatically() {
  while (AnyDialogOpen()) co_await Seconds(kLookAgain);
  AccountDeletion::DeleteAccountOnDevice();
  Log::Info("Account has been deleted");

  Object& made = Instantiate(kDialog);
  Ref<InfoDialog> dialog(made.Get<InfoDialog>());
  if (!dialog) {
    Log::Error("DeleteAccountButton: {} has no InfoDialog", kDialog);
    co_return;
  }
  auto okPressed = std::make_shared<bool>(false);
  InfoDialog& shown = *dialog.Get();
  shown.closeAfterMainAction = false;
  shown.ShowSpinner(false);
  shown.Setup("delete_account_sync_response", "button_ok", std::nullopt);
  shown.onMainAction.Subscribe(*this, [okPressed] { *okPressed = true; });
  co_await Until([okPressed] { return *okPressed; });

  if (InfoDialog* quitting = dialog.Get()) {
    quitting->onMainAction.Clear();
    quitting->ShowSpinner(true);
    quitting->HideMainButton();
    quitting->SetInfoStringId("delete_account_quit_app");
  }
  co_await Seconds(kQuitAfter);
  if (auto& quit = HandOver::Instance().hooks.quitApplication) quit();
}

AMBREL_COMPONENT(DeleteAccountButton);

}  // namespace ambrel
