/*
 * Copies pictures onto pages and converts them to and from PNG with the stb libraries, which are
 * compiled into this unit as static functions, with zlib doing the compression.
 */
#include "image.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// zlib packs pages faster and smaller than the writer's own deflate.
unsigned char* ZlibCompress(unsigned char* data, int length, int* outLength, int quality) {
  // Room for the worst case; compress2 then replaces it with the length really used. The level is
  // fixed at 6, and the quality that stb passes is ignored.
  uLongf size = compressBound(uLong(length));
  auto* out = static_cast<unsigned char*>(std::malloc(size));
  if (!out) return nullptr;
  if (compress2(out, &size, data, uLong(length), 6) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = int(size);
  // The writer releases this with free(), so it has to come from malloc.
  return out;
}

}  // namespace

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
// Has an effect only if defined before the header is included.
#define STBIW_ZLIB_COMPRESS ZlibCompress
#include <stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#pragma clang diagnostic pop

namespace ambrel::content {

// Clamping the source position makes the border: with width 10 and extrude 2, columns -2 and -1
// repeat column 0, and 10 and 11 repeat column 9. What falls off the page is skipped. Both
// pictures need the same number of channels, and a source with no pixels must not be extruded.
void Image::Place(const Image& source, int x, int y, int extrude) {
  for (int sy = -extrude; sy < source.height + extrude; ++sy) {
    int ty = y + sy;
    if (ty < 0 || ty >= height) continue;
    int from = std::clamp(sy, 0, source.height - 1);
    for (int sx = -extrude; sx < source.width + extrude; ++sx) {
      int tx = x + sx;
      if (tx < 0 || tx >= width) continue;
      std::memcpy(At(tx, ty), source.At(std::clamp(sx, 0, source.width - 1), from), channels);
    }
  }
}

std::string EncodePng(const Image& image) {
  std::string out;
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
  };
  stbi_write_png_to_func(append, &out, image.width, image.height, image.channels, image.pixels.data(),
                         image.width * image.channels);
  return out;
}

// Asks for four channels whatever the file holds, so the copy below always matches the picture's
// size. Gives nullopt when stb cannot read the bytes.
std::optional<Image> DecodePng(std::string_view bytes) {
  int width = 0, height = 0, channels = 0;
  auto* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &width, &height,
                                     &channels, 4);
  if (!data) return std::nullopt;
  Image image(width, height, 4);
  std::memcpy(image.pixels.data(), data, image.pixels.size());
  stbi_image_free(data);
  return image;
}

}  // namespace ambrel::content
