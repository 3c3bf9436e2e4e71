// Pictures in memory: RGBA, 8 bits a channel, top row first. PNG in and out, for textures, the window
// icon and frame shots.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  Image() = default;
  Image(int width, int height) : width(width), height(height), rgba(static_cast<size_t>(width) * height * 4, 0) {}
  uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  bool Empty() const { return width <= 0 || height <= 0; }
};

struct ImageResult {
  std::optional<Image> image;
  std::string error;
};

ImageResult DecodePng(std::string_view bytes);
// Reads a PNG a row at a time, top row first, so that no more of it is held than a row or two beside
// what the caller keeps: `size` is told its width and height before the first row, and `row` each row's
// RGBA pixels, which last for that call; `row` may stop the reading by answering false. An error text,
// empty once every row was read.
std::string ReadPngRows(std::string_view bytes, const std::function<void(int width, int height)>& size,
                        const std::function<bool(int y, const uint8_t* rgba)>& row);
std::string EncodePng(const Image& image);
void Premultiply(Image& image);
void Premultiply(uint8_t* rgba, size_t pixels);
// Flips rows in place: GL reads frames bottom row first.
void FlipRows(Image& image);

}  // namespace ambrel
