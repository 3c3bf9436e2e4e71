#include "engine/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace ambrel {

ImageResult DecodePng(std::string_view bytes) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                        &w, &h, &channels, 4);
  if (!data) return {std::nullopt, stbi_failure_reason() ? stbi_failure_reason() : "not a picture"};
  Image image(w, h);
  std::memcpy(image.rgba.data(), data, image.rgba.size());
  stbi_image_free(data);
  return {std::move(image), {}};
}

std::string EncodePng(const Image& image) {
  std::string out;
  stbi_write_png_to_func([](void* context, void* data,
                            int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
                         &out, image.width, image.height, 4, image.rgba.data(), image.width * 4);
  return out;
}

void Premultiply(Image& image) {
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    unsigned a = image.rgba[i + 3];
    for (int c = 0; c < 3; ++c) image.rgba[i + c] = static_cast<uint8_t>((image.rgba[i + c] * a + 127) / 255);
  }
}

void FlipRows(Image& image) {
  size_t row = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < image.height / 2; ++y) {
    uint8_t* a = image.Pixel(0, y);
    uint8_t* b = image.Pixel(0, image.height - 1 - y);
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

}  // namespace ambrel
