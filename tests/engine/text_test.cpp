#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <optional>

#include "engine/files.h"
#include "engine/font.h"
#include "engine/sprite_source.h"
#include "engine/support/gfx_fixture.h"
#include "engine/text_layout.h"
#include "engine/text_mesh.h"

namespace ambrel {
namespace {

class TextTest : public testing::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    auto loaded = Font::FromFolder(testing::FixtureFontFolder());
    ASSERT_TRUE(loaded.font) << loaded.error;
    font = std::move(loaded.font);
  }
  TextLayout Layout(std::string_view text, TextStyle style = {}) { return LayoutText(text, font->Data(), style); }
  // Distinct baselines, top line first.
  static std::vector<float> Lines(const TextLayout& layout) {
    std::vector<float> bottoms;
    for (const PlacedGlyph& g : layout.glyphs)
      if (bottoms.empty() || std::abs(bottoms.back() - g.max.y) > 0.2f * layout.size) bottoms.push_back(g.max.y);
    return bottoms;
  }
  static testing::Rgba At(const Image& frame, int x, int y) { return testing::At(frame, x, y); }
  // How far a letter's picture reaches past its advance: the field around it, and a pixel or two more.
  float Margin(const TextLayout& layout) const { return (font->Data().spread + 2) / font->Data().size * layout.size; }

  std::unique_ptr<Font> font;
};

TEST_F(TextTest, WrapsAtTheBoxWidthAndAlignsEachLine) {
  TextStyle style;
  style.size = 0.4f;
  style.box = {3, 3};
  style.align = TextAlign::Left;
  TextLayout layout = Layout("Ferns grow by the old stone well in spring", style);
  EXPECT_GE(Lines(layout).size(), 3u);
  EXPECT_TRUE(layout.fits);
  float margin = Margin(layout);
  for (const PlacedGlyph& g : layout.glyphs) {
    EXPECT_GE(g.min.x, -1.5f - margin);
    EXPECT_LE(g.max.x, 1.5f + margin);
  }
  // No wrapping: one line, wider than the box.
  style.wrap = false;
  TextLayout single = Layout("Ferns grow by the old stone well in spring", style);
  EXPECT_EQ(Lines(single).size(), 1u);
  EXPECT_GT(single.max.x - single.min.x, 3.0f);
  EXPECT_FALSE(single.fits);
}

// A no-break space holds a word to its quotation marks at every width: the line breaks before or after the
// whole group.
TEST_F(TextTest, NoBreakSpaceKeepsQuotationMarksWithTheirWord) {
  const std::string text = "Appuie sur \u00ab\u00a0OK\u00a0\u00bb pour lancer le chrono";
  constexpr int kOpen = 11, kWord = 13, kClose = 16;  // letters counted from the start
  TextStyle style;
  style.size = 0.4f;
  style.align = TextAlign::Left;
  for (float width = 1.5f; width <= 6.0f; width += 0.25f) {
    style.box = {width, 6};
    TextLayout layout = Layout(text, style);
    auto top = [&](int index) {
      auto g = std::find_if(layout.glyphs.begin(), layout.glyphs.end(),
                            [index](const PlacedGlyph& p) { return p.index == index; });
      return g == layout.glyphs.end() ? std::optional<float>() : std::optional<float>(g->max.y);
    };
    ASSERT_TRUE(top(kOpen) && top(kWord) && top(kClose)) << width;
    // The marks are shorter than the letters; lines lie a whole size or more apart.
    EXPECT_NEAR(*top(kOpen), *top(kWord), 0.5f * layout.size) << width;
    EXPECT_NEAR(*top(kClose), *top(kWord), 0.5f * layout.size) << width;
  }
}

TEST_F(TextTest, ShrinksToFitItsBoxAndOnlyThen) {
  TextStyle style;
  style.size = 1;
  style.box = {4, 0.8f};
  style.shrinkToFit = true;
  style.wrap = false;
  TextLayout shrunk = Layout("Collect all the coins", style);
  EXPECT_LT(shrunk.size, 1.0f);
  EXPECT_TRUE(shrunk.fits);
  EXPECT_LE(shrunk.max.x - shrunk.min.x, 4 + 2 * Margin(shrunk));
  style.box = {4, 2};
  EXPECT_EQ(Layout("Hi", style).size, 1.0f);  // fits already: untouched

  // Wrapped, a word too long for the line shrinks until it is whole rather than break between its letters.
  style.wrap = true;
  style.size = 0.4f;
  style.box = {1.8f, 0.8f};
  TextLayout whole = Layout("Barattolo pieno!", style);
  EXPECT_LT(whole.size, 0.4f);
  ASSERT_EQ(Lines(whole).size(), 2u);
  float firstLine = Lines(whole).front();
  EXPECT_EQ(std::count_if(whole.glyphs.begin(), whole.glyphs.end(),
                          [&](const PlacedGlyph& g) { return std::abs(g.max.y - firstLine) <= 0.2f * whole.size; }),
            9)
      << "\"Barattolo\" whole on the first line";
  EXPECT_TRUE(whole.fits);
}

TEST_F(TextTest, TagsStyleRunsAndUnknownTagsShowAsWritten) {
  TextLayout layout = Layout("a<color=#ff0000>b<b>c</b></color>d<size=50%>e</size><br>f<wave>g");
  EXPECT_EQ(layout.plain, "abcde\nf<wave>g");
  EXPECT_EQ(PlainText("a<color=#ff0000>b<b>c</b></color>d<size=50%>e</size><br>f<wave>g"), layout.plain);
  EXPECT_EQ(PlainText("<sprite name=coin>125"), "125");
  ASSERT_EQ(layout.glyphs.size(), 13u);
  const auto& g = layout.glyphs;
  EXPECT_EQ(g[0].color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(g[1].color, (Color{1, 0, 0, 1}));
  EXPECT_TRUE(g[2].bold);
  EXPECT_EQ(g[2].color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(g[3].color, (Color{1, 1, 1, 1}));
  EXPECT_FALSE(g[3].bold);
  EXPECT_NEAR(g[4].max.y - g[4].min.y, (g[0].max.y - g[0].min.y) * 0.5f, 0.02f);  // 'e' at half the size of 'a'
  EXPECT_LT(g[5].max.y, g[0].min.y);                                              // 'f' on the next line

  // An underline runs under its letters and the spaces between them, and no further.
  TextLayout underlined = Layout("<u>to do</u> now");
  ASSERT_EQ(underlined.underlines.size(), 1u);
  const PlacedUnderline& u = underlined.underlines[0];
  EXPECT_LT(u.min.x, underlined.glyphs[0].max.x);
  EXPECT_GT(u.max.x, underlined.glyphs[3].min.x);  // the 'o' of "do"
  EXPECT_LT(u.max.x, underlined.glyphs[4].min.x);  // not under "now"
  EXPECT_LT(u.max.y, underlined.glyphs[0].min.y + 0.5f * (underlined.glyphs[0].max.y - underlined.glyphs[0].min.y));
}

TEST_F(TextTest, InlineSpriteTakesRoomAndUnknownOnesTakeNone) {
  testing::TempFolder folder;
  testing::WriteFixtureAtlas(folder.Path());
  FolderSpriteSource sprites(folder.Path());
  auto lookup = [&](std::string_view name) { return sprites.FindSprite("fixture", name); };
  TextLayout with = LayoutText("5 <sprite name=disc> left", font->Data(), {}, lookup);
  TextLayout unknown = LayoutText("5 <sprite name=nothing> left", font->Data(), {}, lookup);
  int spritesPlaced = 0;
  for (const PlacedGlyph& g : with.glyphs) spritesPlaced += g.sprite != nullptr;
  EXPECT_EQ(spritesPlaced, 1);
  EXPECT_GT(with.max.x - with.min.x, unknown.max.x - unknown.min.x + 0.3f);
}

TEST_F(TextTest, ReadsEveryLetterOfTheGamesLanguages) {
  TextLayout layout = Layout("Zażółć gęślą jaźń · Größe · Mañana · Noël œuvre · Città");
  for (const PlacedGlyph& g : layout.glyphs) {
    // A missing letter would fall back to the question mark's picture.
    EXPECT_NE(g.uvMin, LayoutText("?", font->Data(), {}).glyphs[0].uvMin);
  }
  EXPECT_EQ(DecodeUtf8("\xc3\x28"), std::u32string({0xfffd, '('}));
}

TEST_F(TextTest, DrawsSharpFilledLettersWithOutlineAndAVisibleLimitThatKeepsPlaces) {
  TextStyle style;
  style.size = 2;
  style.color = Color{1, 1, 0, 1};
  TextLayout layout = Layout("II", style);
  TextLook look;
  look.outline = 0.2f;
  look.outlineColor = Color{0, 0, 1, 1};
  AddTextQuads(list, {}, glm::mat4(1), layout, font->Page(), look);
  Image both = DrawAndRead(list);
  // Find the first letter's stem along the middle row: yellow in the middle, blue at its rim.
  int row = 120, left = -1, right = -1;
  for (int x = 0; x < 320; ++x) {
    testing::Rgba c = At(both, x, row);
    if (c.r > 200 && c.g > 200 && c.b < 60) {
      if (left < 0) left = x;
      right = x;
    }
    if (left >= 0 && c.r < 60 && c.g < 60 && c.b < 60) break;
  }
  ASSERT_GE(left, 0) << "no filled letter";
  EXPECT_TRUE(testing::Near(At(both, left - 3, row), {0, 0, 255, 255}, 40)) << At(both, left - 3, row);
  // Sharp at this size: from the outline to the clear background in two pixels or less.
  int edge = left - 3;
  while (edge > 0 && At(both, edge, row).b > 200) --edge;
  EXPECT_LE(At(both, edge - 2, row).b, 10) << At(both, edge - 2, row);

  // With one letter visible the first stays exactly where it was and the second is gone.
  list.Clear();
  AddTextQuads(list, {}, glm::mat4(1), layout, font->Page(), look, 1);
  Image one = DrawAndRead(list);
  EXPECT_TRUE(testing::Near(At(one, (left + right) / 2, row), At(both, (left + right) / 2, row), 2));
  int lit = 0;
  for (int x = 160; x < 320; ++x) lit += At(one, x, row).r > 100;
  EXPECT_EQ(lit, 0);
}

TEST(FontData, RoundTripsAndRejectsPagesThatLeaveItsFolder) {
  FontData font;
  font.width = 64;
  font.height = 64;
  font.size = 32;
  font.spread = 4;
  font.ascent = 30.5f;
  font.glyphs[0x105] = {1, 2, 10, 12, -1, 11, 9.3f};
  std::string error;
  auto back = FontData::Parse(font.ToJson(), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, font);
  font.page = "../secret.png";
  EXPECT_FALSE(FontData::Parse(font.ToJson(), &error));
  EXPECT_NE(error.find("page"), std::string::npos);
  font.page = "font.png";
  font.glyphs[65] = {60, 0, 10, 10, 0, 0, 0};
  EXPECT_FALSE(FontData::Parse(font.ToJson(), &error));
  EXPECT_NE(error.find("\"65\""), std::string::npos) << error;
}

}  // namespace
}  // namespace ambrel
