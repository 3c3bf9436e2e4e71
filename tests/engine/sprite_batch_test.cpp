#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/sprite_mesh.h"
#include "engine/sprite_source.h"
#include "engine/support/gfx_fixture.h"
#include "engine/texture.h"

namespace ambrel {
namespace {

using testing::At;
using testing::Near;
using testing::Rgba;

class SpriteBatchTest : public testing::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    testing::WriteFixtureAtlas(folder.Path());
    sprites = std::make_unique<FolderSpriteSource>(folder.Path());
  }
  const Sprite* Find(const char* name) { return sprites->FindSprite("fixture", name); }
  void AddSprite(const char* name, glm::mat4 world, SortKey key = {}, SpriteDraw draw = {}) {
    draw.sprite = Find(name);
    list.BeginItem(key, draw.sprite->texture);
    AddSpriteQuads(list, world, draw);
  }
  static glm::mat4 At(float x, float y) { return glm::translate(glm::mat4(1), glm::vec3(x, y, 0)); }

  testing::TempFolder folder;
  std::unique_ptr<FolderSpriteSource> sprites;
  DrawList list;
};

TEST_F(SpriteBatchTest, TintedSpriteCoversItsPixelSize) {
  SpriteDraw draw;
  draw.tint = Color{0, 0, 1, 1};
  AddSprite("white", At(0, 0), {}, draw);  // 16 px at 100 px a unit on a 100 px / unit camera
  Image frame = DrawAndRead(list);
  EXPECT_TRUE(Near(testing::At(frame, 160, 120), {0, 0, 255, 255})) << testing::At(frame, 160, 120);
  EXPECT_TRUE(Near(testing::At(frame, 153, 113), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(testing::At(frame, 150, 120), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(testing::At(frame, 170, 120), {0, 0, 0, 255}));
}

}  // namespace
}  // namespace ambrel
