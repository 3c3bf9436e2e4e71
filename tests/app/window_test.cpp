/*
 * Opens and closes windows of the old and the new kind and checks their state, scale and alpha
 * along the way. Both kinds animate over time and ignore calls that come in the middle of a
 * movement, so each test waits on the game clock between one call and the next. The old window
 * answers through IsWindowOpen and IsWindowReady, while the new one exposes a state and two
 * events.
 */
#include "app/button_standard.h"
#include "app/window_base.h"
#include "app/window_base_old.h"
#include "engine/object.h"
#include "engine/sprite_renderer.h"
#include "support/test_game.h"

namespace ambrel {
namespace {

// A closed window: content with a picture inside "root", and a shade.
template <class W>
W& MakeWindow(bool active = false) {
  Object& w = CreateObject("exit_window");
  // Set before the window component is added, because a new window on an active object starts out
  // as Open.
  w.SetActive(active);
  CreateObject("shade", &w).Add<SpriteRenderer>();
  Object& root = CreateObject("root", &w);
  root.Add<SpriteRenderer>();
  CreateObject("title", &root).Add<SpriteRenderer>();
  // The component comes last, when the shade and the root that it works on are already there.
  return w.Add<W>();
}

using WindowTest = GameTest;

TEST_F(WindowTest, AnOldWindowScalesInAndRefusesCallsWhileItMoves) {
  auto& window = MakeWindow<WindowBaseOld>();
  window.ShowWindow();
  Object& root = window.Root();
  EXPECT_TRUE(window.IsWindowOpen());
  EXPECT_FALSE(window.IsWindowReady());
  window.CloseWindow();  // lost: the opening still runs
  game.Wait(0.5f);
  EXPECT_TRUE(window.IsWindowReady());
  EXPECT_EQ(root.transform().LocalScale(), glm::vec3(1));
  EXPECT_FLOAT_EQ(window.Shade().Need<SpriteRenderer>().color.a, 0.4f);
  EXPECT_EQ(root.At("title").Need<SpriteRenderer>().color.a, 1);

  window.CloseWindow();
  // The window counts as closed from the start of the closing, although its object stays active
  // until the animation has ended.
  EXPECT_FALSE(window.IsWindowOpen());
  window.CloseWindowSilent();  // refused while closing
  game.Wait(0.3f);
  EXPECT_TRUE(window.object().ActiveSelf());
  game.Wait(0.5f);
  EXPECT_FALSE(window.object().ActiveSelf());
  // Closing leaves the root at full scale again, not at the size the animation ended on.
  EXPECT_EQ(root.transform().LocalScale(), glm::vec3(1));
  EXPECT_TRUE(window.IsWindowReady());
}

// The content fades in to each picture's own alpha: a half-clear glow and a button's unseen highlight
// come back as they rest, at every opening, and an alpha that the owner set while the window was away
// is the one it fades to.
TEST_F(WindowTest, TheOpeningBringsEachPictureBackToItsOwnAlpha) {
  auto& window = MakeWindow<WindowBaseOld>();
  Object& root = window.Root();
  auto& glow = CreateObject("glow", &root).Add<SpriteRenderer>();
  glow.color.a = 0.5f;
  Object& button = CreateObject("button", &root);
  auto& hover = CreateObject("hover", &button).Add<SpriteRenderer>();
  button.Add<ButtonStandard>();
  auto& title = root.At("title").Need<SpriteRenderer>();
  // The second round starts from the alpha of 0 that the closing left behind. A window that took
  // the current alpha as the resting one would bring the glow back at 0 instead of 0.5.
  for (int opening = 0; opening < 2; ++opening) {
    window.ShowWindow();
    game.Wait(0.15f);
    EXPECT_GT(glow.color.a, 0) << "half-way through the fade";
    EXPECT_LT(glow.color.a, 0.5f);
    game.Wait(0.5f);
    EXPECT_FLOAT_EQ(glow.color.a, 0.5f);
    EXPECT_EQ(hover.color.a, 0);
    EXPECT_EQ(title.color.a, 1);
    window.CloseWindow();
    game.Wait(0.9f);
    EXPECT_EQ(glow.color.a, 0);
  }
  // Unlike the 0 left by the closing, a value set while the window is away becomes the new resting
  // alpha. The glow was not touched, so it still returns to 0.5.
  title.color.a = 0.7f;
  window.ShowWindow();
  game.Wait(0.6f);
  EXPECT_FLOAT_EQ(title.color.a, 0.7f);
  EXPECT_FLOAT_EQ(glow.color.a, 0.5f);
}

TEST_F(WindowTest, AFlyInIsReadyWhenItLands) {
  auto& window = MakeWindow<WindowBaseOld>();
  window.ShowWindow(WindowBaseOld::EOpenEffect::FlyIn, 0.4f, 0.3f);
  // With these two times the window is still moving at 1.4 seconds and has landed by 1.5.
  game.Wait(1.4f);
  EXPECT_FALSE(window.IsWindowReady());
  game.Wait(0.1f);
  EXPECT_TRUE(window.IsWindowReady());
  EXPECT_NEAR(glm::length(window.Root().transform().WorldPosition()), 0, 1e-4);
}

TEST_F(WindowTest, AWindowWithoutEffectCanStillBeClosed) {
  auto& window = MakeWindow<WindowBaseOld>();
  window.ShowWindow(WindowBaseOld::EOpenEffect::None);
  // Without an effect there is nothing to wait for: the window is ready within the call, so
  // CloseWindow is accepted at once.
  EXPECT_TRUE(window.IsWindowReady());
  window.CloseWindow();
  game.Wait(0.8f);
  EXPECT_FALSE(window.object().ActiveSelf());
}

TEST_F(WindowTest, TheNewWindowWalksItsStates) {
  using S = WindowBase::EWindowState;
  auto& shown = MakeWindow<WindowBase>(true);
  EXPECT_EQ(shown.WindowState, S::Open);
  auto& window = MakeWindow<WindowBase>();
  std::vector<std::string> heard;
  window.OnWindowOpen.Subscribe(window, [&] { heard.push_back("open"); });
  window.OnWindowClose.Subscribe(window, [&] { heard.push_back("close"); });
  window.ShowWindow();
  EXPECT_EQ(window.WindowState, S::Opening);
  window.ShowWindow();
  window.CloseWindow();  // both ignored while opening
  game.Wait(0.5f);
  EXPECT_EQ(window.WindowState, S::Open);
  window.CloseWindow();
  EXPECT_EQ(window.WindowState, S::Closing);
  game.Wait(0.3f);
  EXPECT_EQ(window.WindowState, S::Close);
  EXPECT_FALSE(window.object().ActiveSelf());
  // One entry of each kind shows that the second ShowWindow and the early CloseWindow fired no
  // event of their own.
  EXPECT_EQ(heard, (std::vector<std::string>{"open", "close"}));
}

}  // namespace
}  // namespace ambrel
