// What drawing tests share: a hidden offscreen window with its batch, a temporary folder, and a small
// atlas painted in code and written as the content build writes atlases.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/sprite_batch.h"
#include "engine/window.h"

namespace ambrel::testing {

// A fresh folder under the system's temporary folder, removed at the end of the test.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& Path() const { return path; }

 private:
  std::string path;
};

// Sprites of the fixture atlas "fixture" (one 256 x 256 page, 100 pixels a unit):
//   white   16 x 16, solid white
//   button  96 x 48, green rounded rectangle with a 6-pixel dark rim, border 16 on every side
//   disc    64 x 64, white disc
//   square  32 x 32, solid red, pivot at its bottom left
void WriteFixtureAtlas(const std::string& folder);

// The folder of the game's font as the build makes it (font.json and font.png in build/PRESET/content).
const std::string& FixtureFontFolder();

// Opens the window once per test program; every test gets a clean frame.
class GfxTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  // Draws the list with a camera showing 3.2 x 2.4 units around the origin and reads the frame back.
  Image DrawAndRead(const DrawList& list, Color clear = Color{0, 0, 0, 1});
  static Window* window;
  static SpriteBatch* batch;
  Camera camera;
  DrawList list;
};

// Pixel at (x, y) from the top left, as bytes.
struct Rgba {
  int r, g, b, a;
};
Rgba At(const Image& image, int x, int y);
std::ostream& operator<<(std::ostream& os, const Rgba& c);
// True when every channel is within `tolerance` of the expected value.
bool Near(Rgba got, Rgba want, int tolerance = 8);

}  // namespace ambrel::testing
