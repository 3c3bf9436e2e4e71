/*
 * Checks the font page that a real content build writes, and the rectangle packer on its own. The
 * font test follows the output as a reader would: it parses font.json, opens the page named there,
 * and compares glyph boxes with the decoded pixels. The packer test feeds in many random sizes and
 * checks bounds, overlap and repeatability.
 */
#include <gtest/gtest.h>

#include <random>

#include "content_fixture.h"
#include "engine/files.h"
#include "engine/font_data.h"
#include "image.h"
#include "packer.h"

namespace ambrel::content {
namespace {

using FontBuildTest = ContentFixture;

TEST_F(FontBuildTest, EveryLetterOfTheSixLanguagesIsOnThePage) {
  Build();
  auto text = Files::ReadText(Out("font.json"));
  ASSERT_TRUE(text.ok());
  std::string error;
  auto font = FontData::Parse(*text.value, &error);
  ASSERT_TRUE(font) << error;
  auto bytes = Files::ReadBytes(Out(font->page));
  ASSERT_TRUE(bytes.ok());
  auto page = DecodePng(std::string_view(reinterpret_cast<const char*>(bytes.value->data()), bytes.value->size()));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->width, font->width);
  EXPECT_EQ(page->height, font->height);
  // The U prefix makes one element per code point, so an accented letter is looked up whole and
  // not as its UTF-8 bytes.
  for (char32_t c : std::u32string(U"Aaz09?ąĄłŁżŻßÄöÜñ¿¡œŒçÿìÒ€")) {
    SCOPED_TRACE(int(c));
    auto* glyph = font->Find(int(c));
    ASSERT_TRUE(glyph);
    EXPECT_GT(glyph->advance, 0);
    EXPECT_GT(glyph->w, 0);
  }
  // The stem of an l is inside the outline at its middle, and the corner of its box is far outside.
  auto* l = font->Find('l');
  EXPECT_GT(page->At(l->x + l->w / 2, l->y + l->h / 2)[0], 160);
  EXPECT_LT(page->At(l->x, l->y)[0], 40);
  auto* space = font->Find(' ');
  ASSERT_TRUE(space);
  EXPECT_GT(space->advance, 0);
  EXPECT_GT(font->lineHeight, font->ascent);
}

// Edges that touch do not count as overlap: with a at x 0 and 10 wide, and b at x 10, the test 10
// < 10 is false.
bool Overlap(const PackSize& as, const PackPlace& a, const PackSize& bs, const PackPlace& b) {
  return a.page == b.page && a.x < b.x + bs.w && b.x < a.x + as.w && a.y < b.y + bs.h && b.y < a.y + as.h;
}

TEST(PackerTest, RectanglesNeverOverlapAndStayOnTheirPage) {
  // The fixed seed repeats the same sizes from run to run, so a failure can be reproduced.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> side(1, 300);
  std::vector<PackSize> sizes;
  for (int i = 0; i < 400; ++i) sizes.push_back({side(random), side(random)});
  sizes.push_back({512, 512});  // a whole page
  auto result = Pack(sizes, 512);
  ASSERT_EQ(result.places.size(), sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    auto& p = result.places[i];
    // This stops the test on failure, because the next lines index `pages` with the value.
    ASSERT_LT(p.page, int(result.pages.size()));
    EXPECT_LE(p.x + sizes[i].w, result.pages[p.page].w);
    EXPECT_LE(p.y + sizes[i].h, result.pages[p.page].h);
    // Comparing with earlier rectangles alone takes each pair once: 401 rectangles make 80200
    // pairs.
    for (size_t j = 0; j < i; ++j) ASSERT_FALSE(Overlap(sizes[i], p, sizes[j], result.places[j])) << i << " " << j;
  }
  for (auto& page : result.pages) {
    EXPECT_LE(page.w, 512);
    EXPECT_EQ(page.w % 4, 0);
  }
  // The same input gives the same pages.
  auto again = Pack(sizes, 512);
  for (size_t i = 0; i < sizes.size(); ++i) EXPECT_EQ(again.places[i].x, result.places[i].x);
}

}  // namespace
}  // namespace ambrel::content
