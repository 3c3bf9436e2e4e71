/*
 * Opens a hidden window and times thirty presents by two clocks: wall time shows that Present
 * holds the pace, processor time that it sleeps while waiting.
 */
#include "engine/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "engine/support/gfx_fixture.h"

namespace ambrel {
namespace {

class WindowTest : public testing::GfxTest {};

TEST_F(WindowTest, KeepsToSixtyFramesASecondBySleepingNotSpinning) {
  WindowOptions options;
  options.width = 64;
  options.height = 48;
  options.hidden = true;
  auto opened = Window::Open(options);
  ASSERT_TRUE(opened.window) << opened.error;
  EXPECT_TRUE(opened.window->Offscreen());
  EXPECT_EQ(opened.window->DrawableSize(), glm::ivec2(64, 48));
  constexpr int kFrames = 30;
  std::clock_t cpuStart = std::clock();
  auto wallStart = std::chrono::steady_clock::now();
  for (int i = 0; i < kFrames; ++i) opened.window->Present();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  // Thirty presents have 29 gaps, as the first need not wait: 29 / 60 * 0.95 is about 0.459 s.
  EXPECT_GE(wall, (kFrames - 1) / 60.0 * 0.95);
  EXPECT_LT(cpu, wall * 0.5) << "busy waiting";
  opened.window.reset();
  // Hands drawing back to the fixture's own window.
  window->MakeCurrent();
}

}  // namespace
}  // namespace ambrel
