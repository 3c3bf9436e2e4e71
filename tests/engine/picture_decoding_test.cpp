#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/image.h"
#include "engine/texture.h"

namespace ambrel {
namespace {

// A picture with every kind of neighbourhood in it, so that the encoder picks every row filter.
std::vector<uint8_t> Pattern(int width, int height, int channels) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * channels);
  for (size_t i = 0; i < pixels.size(); ++i) {
    size_t pixel = i / channels, x = pixel % width, y = pixel / width;
    pixels[i] = static_cast<uint8_t>(y < 3 ? x * 7 + i % channels * 50 : (x * x + y * 13 + (i % channels) * 91) % 251);
  }
  return pixels;
}

std::string Encode(int width, int height, int channels, const std::vector<uint8_t>& pixels) {
  std::string out;
  stbi_write_png_to_func(
      [](void* to, void* data, int size) { static_cast<std::string*>(to)->append(static_cast<char*>(data), size); },
      &out, width, height, channels, pixels.data(), width * channels);
  return out;
}

TEST(PictureDecoding, EveryKindOfPngReadsRowByRowAsAWholeDecodingReadsIt) {
  struct Case {
    int width, height, channels;
  };
  for (Case c : {Case{37, 23, 4}, Case{37, 23, 3}, Case{16, 9, 1}, Case{16, 9, 2}, Case{1, 1, 4}, Case{1, 40, 3}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " with " << c.channels << " channels");
    std::string png = Encode(c.width, c.height, c.channels, Pattern(c.width, c.height, c.channels));
    int w = 0, h = 0, n = 0;
    stbi_uc* expected = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                              static_cast<int>(png.size()), &w, &h, &n, 4);
    ASSERT_NE(expected, nullptr);
    ImageResult decoded = DecodePng(png);
    ASSERT_TRUE(decoded.image) << decoded.error;
    EXPECT_EQ(decoded.image->width, c.width);
    EXPECT_EQ(decoded.image->height, c.height);
    EXPECT_EQ(std::memcmp(decoded.image->rgba.data(), expected, decoded.image->rgba.size()), 0);
    stbi_image_free(expected);
  }
}

TEST(PictureDecoding, ABrokenPngIsAnErrorAndGivesNoRowsPastIt) {
  std::string png = Encode(40, 30, 4, Pattern(40, 30, 4));
  std::string huge = png;
  huge[17] = 0x7f;  // width 8 million
  struct Case {
    const char* what;
    std::string bytes;
  };
  for (const Case& c : {Case{"cut in its data", png.substr(0, png.size() / 2)}, Case{"too large", huge},
                        Case{"not a picture", "hello, this is not a picture at all"}, Case{"empty", ""}}) {
    SCOPED_TRACE(c.what);
    int rows = 0;
    std::string error = ReadPngRows(
        c.bytes, [](int, int) {},
        [&](int y, const uint8_t*) {
          EXPECT_EQ(y, rows++);
          return true;
        });
    EXPECT_FALSE(error.empty());
    EXPECT_LT(rows, 30);
  }
}

TEST(PictureDecoding, TheReaderStopsWhenTheRowsAreNoLongerWanted) {
  std::string png = Encode(20, 20, 4, Pattern(20, 20, 4));
  int rows = 0;
  std::string error = ReadPngRows(png, [](int, int) {}, [&](int, const uint8_t*) { return ++rows < 5; });
  EXPECT_EQ(rows, 5);
  EXPECT_FALSE(error.empty());
}

// The halves made row by row as the bands come, and handed over in bands of their own, equal the mean of
// each four pixels of the level above, odd rows and columns and a half's rows that straddle two bands
// included; every row of every level comes once, in order.
TEST(PictureDecoding, BandsHoldEveryRowOnceAndTheHalvesAreMeansOfTheWholePicture) {
  struct Case {
    int width, height;
    bool premultiplied;
  };
  // 1001 pixels a row make bands of an odd number of rows.
  for (Case c : {Case{5, 3, true}, Case{1, 6, true}, Case{7, 7, false}, Case{1001, 600, true}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    Image picture(c.width, c.height);
    picture.rgba = Pattern(c.width, c.height, 4);
    Image whole = picture;
    if (!c.premultiplied) Premultiply(whole);
    DecodeJob job;
    job.given = std::move(picture);
    job.premultiplied = c.premultiplied;
    job.Run();
    ASSERT_TRUE(job.done);
    EXPECT_EQ(job.error, "");
    // Each level's rows, from its bands in the order they came.
    std::vector<Image> levels{Image(c.width, c.height)};
    while (levels.back().width > 1 || levels.back().height > 1)
      levels.emplace_back(std::max(1, levels.back().width / 2), std::max(1, levels.back().height / 2));
    std::vector<int> next(levels.size(), 0);
    for (const PixelBand& band : job.bands) {
      ASSERT_LT(band.level, static_cast<int>(levels.size()));
      Image& level = levels[static_cast<size_t>(band.level)];
      EXPECT_EQ(band.firstRow, next[static_cast<size_t>(band.level)]);
      ASSERT_LE(band.firstRow + band.rows, level.height);
      ASSERT_EQ(band.rgba.size(), static_cast<size_t>(level.width) * 4 * static_cast<size_t>(band.rows));
      std::copy(band.rgba.begin(), band.rgba.end(), level.Pixel(0, band.firstRow));
      next[static_cast<size_t>(band.level)] += band.rows;
    }
    for (size_t level = 0; level < levels.size(); ++level)
      EXPECT_EQ(next[level], levels[level].height) << "level " << level;
    EXPECT_TRUE(levels[0].rgba == whole.rgba);
    const Image* above = &whole;
    for (size_t level = 1; level < levels.size(); ++level) {
      const Image& half = levels[level];
      int wrong = 0;
      for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
          for (int k = 0; k < 4; ++k) {
            int x0 = std::min(2 * x, above->width - 1), x1 = std::min(2 * x + 1, above->width - 1);
            int y0 = std::min(2 * y, above->height - 1), y1 = std::min(2 * y + 1, above->height - 1);
            int sum =
                above->Pixel(x0, y0)[k] + above->Pixel(x1, y0)[k] + above->Pixel(x0, y1)[k] + above->Pixel(x1, y1)[k];
            wrong += half.Pixel(x, y)[k] != (sum + 2) / 4;
          }
      EXPECT_EQ(wrong, 0) << "in the half of " << above->width << "x" << above->height;
      above = &half;
    }
    EXPECT_EQ(above->width * above->height, 1);
  }
}

// A decoding thread waits while bands wait for the upload; a picture let go, or a decoder ended,
// meanwhile releases it.
TEST(PictureDecoding, AThreadWaitingForItsBandsToBeTakenIsReleasedWhenNoOneWillTakeThem) {
  Image large(1024, 1024);  // 4 MB: more bands than are made ahead
  for (bool letGoFirst : {true, false}) {
    auto decoder = std::make_unique<PictureDecoder>();
    auto texture = Texture::FromPng("large", [png = EncodePng(large)] { return png; }, {});
    texture->Prepare(*decoder);
    for (int wait = 0; wait < 2000 && decoder->HeldBytes() == 0; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (letGoFirst) {
      texture.reset();
      decoder.reset();
    } else {
      decoder.reset();
      texture.reset();
    }
  }
}

}  // namespace
}  // namespace ambrel
