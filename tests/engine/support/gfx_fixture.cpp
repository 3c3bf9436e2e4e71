/*
 * Gives drawing tests a shared window and batch, a camera of known scale and a small painted
 * atlas, and compares the pixels they read back. The window and batch are made once and kept in
 * static members, while SetUp renews the camera before each test. DrawAndRead draws and reads in
 * one go, so the pixels belong to the list just given.
 */
#include "engine/support/gfx_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>

#include "engine/atlas_data.h"
#include "engine/files.h"
#include "engine/support/paint.h"

namespace ambrel::testing {

Window* GfxTest::window = nullptr;
SpriteBatch* GfxTest::batch = nullptr;

TempFolder::TempFolder() {
  std::random_device rd;
  // The random number keeps test programs running side by side out of each other's folders.
  path = (std::filesystem::temp_directory_path() / ("ambrel_test_" + std::to_string(rd()))).string();
  std::filesystem::create_directories(path);
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // With an error code a failed removal does not throw, which matters inside a destructor.
  std::filesystem::remove_all(path, ec);
}

void WriteFixtureAtlas(const std::string& folder) {
  Image page(256, 256);
  FillRoundRect(page, 0, 0, 16, 16, 0, Color{});
  FillRoundRect(page, 20, 0, 96, 48, 14, *Color::Parse("#3faa35"), 6, *Color::Parse("#1d5a19"));
  // A radius of 31.5 leaves half a pixel for the soft edge inside the 64 px cell.
  FillCircle(page, 120 + 32, 32, 31.5f, Color{});
  FillRoundRect(page, 190, 0, 32, 32, 0, *Color::Parse("#ff0000"));
  // Comes after the last shape, because painting blends in straight alpha.
  PremultiplyForAtlas(page);

  AtlasData atlas;
  atlas.name = "fixture";
  atlas.pages.push_back({"fixture_0.png", 256, 256});
  // Each rectangle repeats where its shape was painted: button starts at x 20 and is 96 wide, so
  // it ends at 116, before the disc's cell at 120.
  atlas.sprites["white"] = {0, 0, 0, 16, 16, 0.5f, 0.5f, {}};
  atlas.sprites["button"] = {0, 20, 0, 96, 48, 0.5f, 0.5f, {16, 16, 16, 16}};
  atlas.sprites["disc"] = {0, 120, 0, 64, 64, 0.5f, 0.5f, {}};
  atlas.sprites["square"] = {0, 190, 0, 32, 32, 0, 0, {}};
  Files::WriteAtomic(folder + "/fixture.json", atlas.ToJson());
  Files::WriteAtomic(folder + "/fixture_0.png", EncodePng(page));
}

const std::string& FixtureFontFolder() {
  // The build puts the content beside bin/, as the game finds it.
  static const std::string folder =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "content").string();
  return folder;
}

void GfxTest::SetUpTestSuite() {
  // Runs for each suite built on this fixture; later ones reuse the first window.
  if (window) return;
  // The final 0 keeps a driver already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.hidden = true;
  options.paced = false;
  auto opened = Window::OpenKept(options);
  ASSERT_TRUE(opened.window) << opened.error;
  window = opened.window;
  auto created = SpriteBatch::Create();
  ASSERT_TRUE(created.batch) << created.error;
  // Its GL objects go with the context, which the window keeps to the end.
  batch = created.batch.release();
}

void GfxTest::TearDownTestSuite() {}

void GfxTest::SetUp() {
  ASSERT_TRUE(window && batch);
  camera = Camera();
  camera.SetScreen({kWidth, kHeight});
  // Half the visible height: 2.4 units over 240 pixels makes 100 pixels a unit.
  camera.orthographicSize = 1.2f;
}

Image GfxTest::DrawAndRead(const DrawList& list, Color clear) {
  batch->Draw(list, camera.ViewProjection(), camera.ClipPixels(), camera.Screen(), clear);
  return batch->ReadFrame(camera.Screen());
}

Rgba At(const Image& image, int x, int y) {
  const uint8_t* p = image.Pixel(x, y);
  return {p[0], p[1], p[2], p[3]};
}

std::ostream& operator<<(std::ostream& os, const Rgba& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

bool Near(Rgba got, Rgba want, int tolerance) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
}

}  // namespace ambrel::testing
