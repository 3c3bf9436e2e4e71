/*
 * Fills a draw list with quads and masks, draws it offscreen and judges the result by the pixels
 * read back and by the batch's counts. An item is opened with a sort key and a texture before its
 * quads are added, while a mask's shape follows PushMask directly. The view is 320 x 240 pixels at
 * 100 pixels a unit with the origin at pixel (160, 120), and the sampled positions follow from
 * that. Every fixture test starts with a newly written atlas folder and a sprite source reading
 * from it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <glm/gtc/matrix_transform.hpp>
#include <thread>
#include <utility>

#include "engine/atlas.h"
#include "engine/log.h"
#include "engine/sprite_mesh.h"
#include "engine/sprite_source.h"
#include "engine/support/gfx_fixture.h"
#include "engine/texture.h"

namespace ambrel {
namespace {

using testing::Near;
using testing::Rgba;

class SpriteBatchTest : public testing::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    testing::WriteFixtureAtlas(folder.Path());
    sprites = std::make_unique<FolderSpriteSource>(folder.Path());
  }
  const Sprite* Find(const char* name) { return sprites->FindSprite("fixture", name).get(); }
  // Sets draw.sprite itself, so callers fill in only size, mode and tint.
  void AddSprite(const char* name, glm::mat4 world, SortKey key = {}, SpriteDraw draw = {}) {
    draw.sprite = Find(name);
    list.BeginItem(key, draw.sprite->texture);
    AddSpriteQuads(list, world, draw);
  }
  static glm::mat4 Place(float x, float y) { return glm::translate(glm::mat4(1), glm::vec3(x, y, 0)); }

  // A zero size leaves the picture at its own size: the mask test's disc is 64 px wide, which
  // gives its radius of 0.32 units.
  static SpriteDraw Stretched(const Sprite* sprite, glm::vec2 size) {
    SpriteDraw draw;
    draw.sprite = sprite;
    draw.size = size;
    return draw;
  }
  static testing::Rgba At(const Image& frame, int x, int y) { return testing::At(frame, x, y); }

  // Declared before sprites and so destroyed after it: the source is gone before its folder is
  // removed.
  testing::TempFolder folder;
  std::unique_ptr<FolderSpriteSource> sprites;
};

TEST_F(SpriteBatchTest, TintedSpriteCoversItsPixelSize) {
  SpriteDraw draw;
  draw.tint = Color{0, 0, 1, 1};
  AddSprite("white", Place(0, 0), {}, draw);  // 16 px at 100 px a unit on a 100 px / unit camera
  Image frame = DrawAndRead(list);
  // The sprite covers x 152 to 168 and y 112 to 128, so (153, 113) lies just inside its corner
  // while 150 and 170 lie just outside its sides.
  EXPECT_TRUE(Near(At(frame, 160, 120), {0, 0, 255, 255})) << At(frame, 160, 120);
  EXPECT_TRUE(Near(At(frame, 153, 113), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(At(frame, 150, 120), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(At(frame, 170, 120), {0, 0, 0, 255}));
}

// Cards alternate between the face and the back atlas: they draw in one call, each quad with its own
// picture. A picture as large as a background keeps a call of its own.
TEST_F(SpriteBatchTest, TwoAlternatingTexturesShareACallAndEachQuadKeepsItsPicture) {
  auto solid = [](uint8_t r, uint8_t b) {
    Image image(4, 4);
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
      image.rgba[i] = r;
      image.rgba[i + 2] = b;
      image.rgba[i + 3] = 255;
    }
    return Texture::FromImage("solid", std::move(image), {});
  };
  // The list is given raw pointers, so both textures have to live until the last draw of the test.
  auto red = solid(255, 0), blue = solid(0, 255);
  // The index sets both the sorting order and the place: cards 0 to 5 have their centres at pixels
  // 35, 85, 135, 185, 235 and 285, each 40 px wide with 10 px between them.
  auto card = [&](int i, Texture* texture, glm::vec2 half = {0.2f, 0.2f}) {
    list.BeginItem({Layer::Default, i, 0}, texture);
    list.AddQuad(Place(-1.25f + 0.5f * static_cast<float>(i), 0), -half, half, {0, 0}, {1, 1}, Color{1, 1, 1, 1});
  };
  for (int i = 0; i < 6; ++i) card(i, i % 2 ? blue.get() : red.get());
  Image frame = DrawAndRead(list);
  EXPECT_EQ(batch->LastStats().drawCalls, 1);
  for (int i = 0; i < 6; ++i) {
    Rgba want = i % 2 ? Rgba{0, 0, 255, 255} : Rgba{255, 0, 0, 255};
    int x = 160 + static_cast<int>((-1.25f + 0.5f * static_cast<float>(i)) * 100);
    EXPECT_TRUE(Near(At(frame, x, 120), want)) << i << ": " << At(frame, x, 120);
  }

  list.Clear();
  card(0, red.get());
  card(1, blue.get());
  card(2, red.get(), {2, 1.2f});  // 4 x 2.4 units
  card(3, blue.get());
  DrawAndRead(list);
  // Cards 0 and 1 share a call, the large one takes its own, and card 3 needs a third because it
  // must be drawn after the large one.
  EXPECT_EQ(batch->LastStats().drawCalls, 3);
}

TEST_F(SpriteBatchTest, SlicedSpriteKeepsItsRimWhenStretched) {
  SpriteDraw draw;
  draw.mode = DrawMode::Sliced;
  draw.size = {2.4f, 0.96f};  // 240 x 96 px, 2.5 times the picture's width
  AddSprite("button", Place(0, 0), {}, draw);
  Image frame = DrawAndRead(list);
  // The dark rim is 6 px wide at the left edge (x 40..46) whatever the stretch; inside it is green.
  EXPECT_TRUE(Near(At(frame, 43, 120), {0x1d, 0x5a, 0x19, 255})) << At(frame, 43, 120);
  // Ten pixels inside the edge. Were the whole picture stretched, the rim would be 6 x 2.5 = 15 px
  // wide and this pixel would be dark.
  EXPECT_TRUE(Near(At(frame, 50, 120), {0x3f, 0xaa, 0x35, 255})) << At(frame, 50, 120);
  EXPECT_TRUE(Near(At(frame, 160, 120), {0x3f, 0xaa, 0x35, 255}));
  EXPECT_TRUE(Near(At(frame, 277, 120), {0x1d, 0x5a, 0x19, 255})) << At(frame, 277, 120);
}

TEST_F(SpriteBatchTest, MaskShowsOnlyInsideItsShapeAndMasksNest) {
  const Sprite* disc = Find("disc");
  list.PushMask(disc->texture);
  // Quads added straight after PushMask form the mask's shape; the sprite added next is what shows
  // through it.
  AddSpriteQuads(list, Place(-0.5f, 0), Stretched(disc, {}));  // a disc of radius 0.32 around (-0.5, 0)
  SpriteDraw wide = Stretched(Find("white"), {3, 2});
  wide.tint = Color{1, 0, 0, 1};
  AddSprite("white", Place(0, 0), {}, wide);
  list.PushMask(disc->texture);
  AddSpriteQuads(list, Place(-0.3f, 0), Stretched(disc, {}));  // only where both discs overlap
  wide.tint = Color{0, 1, 0, 1};
  // The UI layer draws after the red sprite, so green covers red where both masks let it through.
  AddSprite("white", Place(0, 0), {Layer::UI, 0, 0}, wide);
  list.PopMask();
  list.PopMask();
  Image frame = DrawAndRead(list);
  // The first disc spans x 78 to 142 and the second 98 to 162 on the middle row, so 85 is in the
  // first only, 120 in both and 180 in neither. The last sample is 60 px above the first disc's
  // centre, beyond its radius of 32.
  EXPECT_TRUE(Near(At(frame, 160 - 75, 120), {255, 0, 0, 255})) << At(frame, 85, 120);   // first disc only
  EXPECT_TRUE(Near(At(frame, 160 - 40, 120), {0, 255, 0, 255})) << At(frame, 120, 120);  // both
  EXPECT_TRUE(Near(At(frame, 160 + 20, 120), {0, 0, 0, 255}));                           // neither
  EXPECT_TRUE(Near(At(frame, 160 - 50, 60), {0, 0, 0, 255}));
}

TEST_F(SpriteBatchTest, SpritesOfOnePageAreOneDrawCallAndNothingDecodesBeforeDrawing) {
  // The count belongs to the whole program, so only its change is compared.
  int decodedBefore = Texture::DecodedCount();
  for (int i = 0; i < 200; ++i) {
    const char* name = i % 2 ? "disc" : "square";
    // The order within the layer mixes the two sprites; they still share one call because they lie
    // on the same page.
    AddSprite(name, Place(-1.5f + 0.015f * i, 0), {Layer::Cards, i % 7, 0});
  }
  EXPECT_EQ(Texture::DecodedCount(), decodedBefore);
  DrawAndRead(list);
  EXPECT_EQ(Texture::DecodedCount(), decodedBefore + 1);
  EXPECT_EQ(batch->LastStats().drawCalls, 1);
  EXPECT_EQ(batch->LastStats().quads, 200);
}

// A large picture goes up a band of rows at a time when a frame's time is short: it is not drawn half
// sent, and once whole its rows (and its halves', which the small quad shows) lie where they belong.
TEST_F(SpriteBatchTest, ALargePictureGoesUpInBandsAndShowsOnlyWhole) {
  constexpr int kSide = 1024, kRedRows = 700;
  Image picture(kSide, kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = picture.Pixel(x, y);
      p[y < kRedRows ? 0 : 2] = 255;
      p[3] = 255;
    }
  auto texture = Texture::FromPng("large", [png = EncodePng(picture)] { return png; }, {});
  PictureDecoder decoder;
  texture->Prepare(decoder);
  // This moment has passed by the time of every call below, so each call has no time to spare and
  // sends as little as it can.
  auto past = std::chrono::steady_clock::now();
  int64_t before = Texture::UploadedBytes(), last = before;
  int bands = 0;
  while (!texture->UploadIfDecoded(past)) {
    // Turns spent waiting for the decoder send nothing and are not counted. exchange stores the
    // new total and gives back the old one for the comparison.
    if (Texture::UploadedBytes() != std::exchange(last, Texture::UploadedBytes())) ++bands;
    EXPECT_FALSE(texture->Uploaded());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The picture is 1024 x 1024 x 4 bytes, or four bands of 1 MB. The call that completes it ends
  // the loop uncounted, hence at least three.
  EXPECT_GE(bands, 3) << "a 4 MB picture in 1 MB bands";
  EXPECT_EQ(texture->Size(), glm::ivec2(kSide, kSide));
  // More than the picture's own bytes, because its smaller halves are sent too.
  EXPECT_GT(Texture::UploadedBytes() - before, int64_t{kSide} * kSide * 4);

  list.BeginItem({}, texture.get());
  list.AddQuad(glm::mat4(1), {-1, -1}, {1, 1}, {0, 0}, {1, 1}, Color{1, 1, 1, 1});
  Image frame = DrawAndRead(list);
  Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  Rgba top = At(frame, 160, 25), bottom = At(frame, 160, 215), middle = At(frame, 160, 120);
  // Either way up is accepted; what matters is that the two ends differ.
  bool redAbove = Near(top, red) && Near(bottom, blue), redBelow = Near(top, blue) && Near(bottom, red);
  EXPECT_TRUE(redAbove || redBelow) << top << " " << bottom;
  // Row 512 is at the middle whichever way up the picture lies, and it is red because 512 is less
  // than 700.
  EXPECT_TRUE(Near(middle, red)) << middle;
}

TEST_F(SpriteBatchTest, HalfTransparentTintBlendsWithoutDarkFringes) {
  SpriteDraw draw;
  draw.size = {1, 1};
  draw.tint = Color{1, 1, 1, 0.5f};
  AddSprite("white", Place(0, 0), {}, draw);
  Image frame = DrawAndRead(list, Color{0, 0, 1, 1});
  // White at half strength over blue gives 0.5 x 255, about 128, in red and green, and 127.5 +
  // 127.5 = 255 in blue. A darkened edge or tint would pull blue below that.
  EXPECT_TRUE(Near(At(frame, 160, 120), {128, 128, 255, 255})) << At(frame, 160, 120);
}

TEST_F(SpriteBatchTest, APageNamedOutsideItsAtlasIsNeverReadAndDrawsNothing) {
  AtlasData data;
  data.name = "sneaky";
  data.pages.push_back({"../../secret.png", 16, 16});
  data.sprites["dot"] = {0, 0, 0, 16, 16, 0.5f, 0.5f, {}};
  std::vector<std::string> asked;
  // Records every name asked for and would answer any other name with a valid picture, so the page
  // can only be missing because it was never requested.
  auto loaded = Atlas::Load("sneaky", [&](const std::string& file) -> std::string {
    asked.push_back(file);
    return file == "sneaky.json" ? data.ToJson() : EncodePng(Image(16, 16));
  });
  ASSERT_TRUE(loaded.atlas) << loaded.error;
  // Read after the load has succeeded, so the one further error comes from the drawing.
  int errors = Log::ErrorCount();
  SpriteDraw draw = Stretched(loaded.atlas->Find("dot"), {1, 1});
  list.BeginItem({}, draw.sprite->texture);
  AddSpriteQuads(list, Place(0, 0), draw);
  Image frame = DrawAndRead(list);
  EXPECT_EQ(asked, std::vector<std::string>{"sneaky.json"});
  EXPECT_EQ(Log::ErrorCount(), errors + 1);
  EXPECT_TRUE(Near(At(frame, 160, 120), {0, 0, 0, 255}));
}

}  // namespace
}  // namespace ambrel
