/*
 * Takes a dialog through its life: instantiated from its prefab, set up with text keys, dropped
 * in, pressed by tap or back key, and destroyed after closing. Subscribers count the main and
 * cancel actions, so a test can tell which button a press reached. Presses count only once the
 * drop-in is over, which is why the tests wait after Setup.
 */
#include "app/info_dialog.h"
#include "engine/text_renderer.h"
#include "press_fixture.h"

namespace ambrel {
namespace {

class InfoDialogTest : public ::testing::Test {
 protected:
  InfoDialogTest() {
    StartDispatcher(game);
    made = Instantiate("prefabs/info_dialog");
    dialog = &made->Need<InfoDialog>();
    dialog->onMainAction.Subscribe(*made, [this] { ++mains; });
    dialog->onCancelAction.Subscribe(*made, [this] { ++cancels; });
  }
  ~InfoDialogTest() override { InputController::ResetProcessState(); }
  glm::vec2 At(const char* path) const { return glm::vec2(made->At(path).transform().WorldPosition()); }
  // Press and release get a frame each, so a second call in the same test is a new press.
  void Back() {
    game.engine().input().KeyPress(Key::Escape);
    game.Step();
    game.engine().input().KeyRelease(Key::Escape);
    game.Step();
  }

  // Declared before the game, so the strings are installed before the dialog is made and outlive
  // the game.
  ShippedStrings strings;
  TestGame game{AMBREL_CONTENT_DIR};
  // Turns false when the dialog destroys itself; the plain pointer below does not, so after
  // closing only this one may be asked.
  Ref<Object> made;
  InfoDialog* dialog = nullptr;
  int mains = 0, cancels = 0;
};

TEST_F(InfoDialogTest, WithoutCancelTheMainButtonIsCentredAndTheBackKeyPressesIt) {
  dialog->Setup("dialog_info_file_write_error_message", "button_ok", std::nullopt);
  EXPECT_FALSE(made->At("window_root/button_cancel").ActiveSelf());
  EXPECT_EQ(made->At("window_root/button_main").transform().LocalPosition().x, 0);
  TapAt(game, At("window_root/button_main"));  // still dropping in: ignored
  Back();
  EXPECT_EQ(mains, 0);
  game.Wait(0.5f);
  Back();
  EXPECT_EQ(mains, 1);
  EXPECT_FALSE(dialog->IsReady());
  game.Wait(0.6f);
  EXPECT_FALSE(made);  // it destroys itself once closed
}

TEST_F(InfoDialogTest, CancelCloses_MainMayLeaveItOpen) {
  dialog->Setup("iap_wait_for_appstore", "button_ok", "button_cancel");
  dialog->closeAfterMainAction = false;
  game.Wait(0.6f);
  TapAt(game, At("window_root/button_main"));
  EXPECT_EQ(mains, 1);
  EXPECT_TRUE(dialog->IsReady());
  EXPECT_EQ(made->At("window_root/button_main").transform().LocalPosition().x, InfoDialog::kMainButtonLeftX);
  TapAt(game, At("window_root/button_cancel"));
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(dialog->State(), InfoDialog::EState::Animating);
  dialog->Close();  // a second close is ignored
  game.Wait(0.6f);
  EXPECT_FALSE(made);
}

TEST_F(InfoDialogTest, AHiddenCancelCanComeBack) {
  dialog->Setup("iap_wait_for_appstore", "button_ok", std::nullopt);
  dialog->ShowCancelButton();
  EXPECT_TRUE(made->At("window_root/button_cancel").ActiveSelf());
  EXPECT_EQ(made->At("window_root/button_main").transform().LocalPosition().x, InfoDialog::kMainButtonLeftX);
  game.Wait(0.6f);
  // With cancel shown again, the back key presses cancel instead of the main button.
  Back();
  EXPECT_EQ(cancels, 1);
}

}  // namespace
}  // namespace ambrel
