// A picture in memory, 8 bits a channel, rows top first. Sprites and pages hold premultiplied RGBA; the
// font page holds one distance channel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel::content {

struct Image {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<uint8_t> pixels;

  Image() = default;
  Image(int width, int height, int channels = 4)
      : width(width), height(height), channels(channels), pixels(size_t(width) * height * channels) {}

  uint8_t* At(int x, int y) { return pixels.data() + (size_t(y) * width + x) * channels; }
  const uint8_t* At(int x, int y) const { return pixels.data() + (size_t(y) * width + x) * channels; }

  // Copies `source` with its top-left corner at (x, y), and repeats its outermost pixels `extrude` pixels
  // further out, so that filtering at the sprite's edge never reads a neighbour.
  void Place(const Image& source, int x, int y, int extrude);
};

// PNG bytes, written as they are: premultiplied pixels stay premultiplied.
std::string EncodePng(const Image& image);
std::optional<Image> DecodePng(std::string_view bytes);

}  // namespace ambrel::content
