/*
 * Creates the widget templates by name and checks that they come up active, then lays an open
 * window over a button to see which of them gets a tap. Taps go through the input dispatcher at a
 * point of the scene, so the result depends on where the window's opening animation has brought
 * its parts. The fixture starts the dispatcher and resets its process-wide state afterwards.
 */
#include "app/button_standard.h"
#include "app/input_controller.h"
#include "app/window_base_old.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "press_fixture.h"

namespace ambrel {
namespace {

class TemplatesTest : public ::testing::Test {
 protected:
  TemplatesTest() { StartDispatcher(game); }
  ~TemplatesTest() override { InputController::ResetProcessState(); }
  void Tap(glm::vec2 at) { TapAt(game, at); }
  TestGame game{AMBREL_CONTENT_DIR};
};

TEST_F(TemplatesTest, EveryWidgetTemplateLoads) {
  for (const char* name : {"ui/button_green", "ui/button_blue", "ui/button_plum", "ui/button_gold", "ui/close_button",
                           "ui/title", "ui/window", "ui/counter", "ui/slot"}) {
    Object& made = Instantiate(name);
    EXPECT_TRUE(made.ActiveSelf()) << name;
  }
  game.Step();
}

TEST_F(TemplatesTest, AnOpenWindowTakesEveryTapBeneathItAndItsCloseButtonClosesIt) {
  Object& below = Instantiate("ui/button_green");
  int belowClicks = 0;
  below.Need<ButtonStandard>().onClick.Add(below, [&] { ++belowClicks; });
  Object& window = Instantiate("ui/window");
  window.SetActive(false);
  auto& base = window.Need<WindowBaseOld>();
  base.ShowWindow();
  Object& close = window.At("root/close");
  // The local position can serve as a scene point because it is where the button rests once the
  // opening has ended.
  glm::vec2 closeAt = glm::vec2(close.transform().LocalPosition());
  InputController& dispatcher = *InputController::Instance();
  game.Step(3);
  // Where the button is now, it will not be a frame later: not yet a place to tap it.
  EXPECT_NE(dispatcher.ReceiverAt(glm::vec2(close.transform().WorldPosition())), &close);
  game.Wait(0.5f);
  EXPECT_EQ(dispatcher.ReceiverAt(closeAt), &close);
  Tap({0, 0});
  EXPECT_EQ(belowClicks, 0);
  Tap(closeAt);
  EXPECT_FALSE(base.IsWindowOpen());
  // The window stays active while it closes.
  game.Wait(0.8f);
  EXPECT_FALSE(window.ActiveSelf());
  Tap({0, 0});
  EXPECT_EQ(belowClicks, 1);
}

}  // namespace
}  // namespace ambrel
