/*
 * Decodes PNG bytes into rows of RGBA, encodes an image as PNG, and premultiplies or flips pixels
 * in place. ReadPngRows walks the chunks, inflates one row at a time, undoes its filter against
 * the row above and hands it to a callback, so the common kinds never need the whole picture in
 * memory; the rest go through stb_image in one piece. DecodePng gathers those rows into an Image.
 * Errors are returned as text, and an empty text means success.
 */
#include "engine/image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace ambrel {

namespace {

// Pictures larger than this on a side are refused before any pixel is made for them.
constexpr uint32_t kLargestSide = 1 << 14;

// Reads four bytes, highest first, as PNG stores its numbers: 00 00 01 00 gives 256. Each goes
// through uint8_t so that one above 127 is not sign-extended. The caller makes sure that all four
// are there.
uint32_t Word(std::string_view bytes, size_t at) {
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])); };
  return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
}

// The distances of left + up - upLeft from each of the three, worked out without it; chosen without
// branches, which the picture's noise would make a guess.
uint8_t Paeth(int left, int up, int upLeft) {
  // For left 10, up 20 and upLeft 12 the distances are 8, 2 and 6, so up is chosen. Ties go to
  // left, then up, then upLeft; the format fixes that order, and another would decode to wrong
  // pixels.
  int pa = std::abs(up - upLeft), pb = std::abs(left - upLeft), pc = std::abs(left + up - 2 * upLeft);
  int nearer = pb <= pc ? up : upLeft;
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? left : nearer);
}

// Undoes a row's filter in place, against the row above it (zeros above the first). Each filter has a
// loop of its own, and the first pixel, which has nothing on its left, is done apart.
bool Unfilter(uint8_t filter, uint8_t* row, const uint8_t* up, size_t length, size_t step) {
  size_t first = std::min(step, length);
  switch (filter) {
    case 0: return true;
    case 1:
      // Goes forward because row[i - step] must already be undone. Sums wrap at 256: with a step
      // of 1, the bytes 5, 3, 250 become 5, 8, 2.
      for (size_t i = step; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - step]);
      return true;
    case 2:
      for (size_t i = 0; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + up[i]);
      return true;
    case 3:
      for (size_t i = 0; i < first; ++i) row[i] = static_cast<uint8_t>(row[i] + (up[i] >> 1));
      // The sum is an int, so it keeps its ninth bit before it is halved: 200 and 100 average to
      // 150.
      for (size_t i = step; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + ((row[i - step] + up[i]) >> 1));
      return true;
    case 4:
      // With nothing on the left the predictor is the byte above.
      for (size_t i = 0; i < first; ++i) row[i] = static_cast<uint8_t>(row[i] + up[i]);
      for (size_t i = step; i < length; ++i)
        row[i] = static_cast<uint8_t>(row[i] + Paeth(row[i - step], up[i], up[i - step]));
      return true;
    default: return false;
  }
}

// Spreads a row of grey, RGB, palette or grey-with-alpha pixels out to RGBA. The palette has 256
// entries, so no index byte can fall outside it.
void ToRgba(uint8_t kind, const uint8_t* in, uint32_t width, const uint8_t (&palette)[256][4], uint8_t* rgba) {
  for (uint32_t x = 0; x < width; ++x) {
    uint8_t* out = &rgba[static_cast<size_t>(x) * 4];
    switch (kind) {
      case 0: out[0] = out[1] = out[2] = in[x], out[3] = 255; break;
      case 2: out[0] = in[3 * x], out[1] = in[3 * x + 1], out[2] = in[3 * x + 2], out[3] = 255; break;
      case 3: std::memcpy(out, palette[in[x]], 4); break;
      default: out[0] = out[1] = out[2] = in[2 * x], out[3] = in[2 * x + 1]; break;
    }
  }
}

// The kinds read row by row are 8 bits a channel and not interlaced; any other is decoded whole.
std::string ReadWholeRows(std::string_view bytes, const std::function<void(int width, int height)>& size,
                          const std::function<bool(int y, const uint8_t* rgba)>& row) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                        &w, &h, &channels, 4);
  if (!data) return stbi_failure_reason() ? stbi_failure_reason() : "not a picture";
  size(w, h);
  bool stopped = false;
  // A callback that returns false ends the loop, and the pixels are still freed before the answer
  // goes back.
  for (int y = 0; y < h && !stopped; ++y) stopped = !row(y, data + static_cast<size_t>(y) * w * 4);
  stbi_image_free(data);
  return stopped ? "stopped" : "";
}

}  // namespace

std::string ReadPngRows(std::string_view bytes, const std::function<void(int width, int height)>& size,
                        const std::function<bool(int y, const uint8_t* rgba)>& row) {
  constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  // 33 bytes are the signature and the complete IHDR chunk (8 + 4 + 4 + 13 + 4), which keeps the
  // fixed offsets below in range.
  if (bytes.size() < 33 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR") return "not a picture";
  uint32_t width = Word(bytes, 16), height = Word(bytes, 20);
  auto depth = static_cast<uint8_t>(bytes[24]), kind = static_cast<uint8_t>(bytes[25]);
  bool interlaced = bytes[28] != 0;
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) return "the picture's size is wrong";
  size_t channels = kind == 0 ? 1 : kind == 2 ? 3 : kind == 3 ? 1 : kind == 4 ? 2 : kind == 6 ? 4 : 0;
  if (channels == 0) return "the picture's colour type is wrong";
  // A transparent colour (rather than a palette's alphas) is left to the whole decoding too.
  bool keyedColour = false;
  // A chunk is 12 bytes around its data, so an IHDR of 13 takes `at` from 8 to 33. This first pass
  // must end before any row is delivered, as it decides which decoder does the work.
  for (size_t at = 8; at + 8 <= bytes.size() && !keyedColour;) {
    uint32_t length = Word(bytes, at);
    keyedColour = bytes.substr(at + 4, 4) == "tRNS" && kind != 3;
    if (length > bytes.size()) break;
    at += 12 + static_cast<size_t>(length);
  }
  if (depth != 8 || interlaced || keyedColour) return ReadWholeRows(bytes, size, row);

  uint8_t palette[256][4] = {};
  // tRNS may list fewer alphas than the palette has colours; the entries it leaves out stay
  // opaque.
  for (auto& entry : palette) entry[3] = 255;
  size_t stride = channels * width;
  // Each row is led by its filter byte, hence the extra one. `above` starts as zeros, which the
  // filters of the first row count on.
  std::vector<uint8_t> current(stride + 1), above(stride + 1, 0), rgba(kind == 6 ? 0 : static_cast<size_t>(width) * 4);
  z_stream inflater{};
  if (inflateInit(&inflater) != Z_OK) return "cannot start inflating";
  // Releases the inflater on every return below, including those in the middle of the picture.
  struct End {
    z_stream& z;
    ~End() { inflateEnd(&z); }
  } end{inflater};
  uint32_t y = 0;
  size_t filled = 0;
  bool sized = false, streamEnded = false;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    uint32_t length = Word(bytes, at);
    std::string_view type = bytes.substr(at + 4, 4);
    // The loop's condition guarantees the 12 bytes, so this subtraction cannot wrap round.
    if (length > bytes.size() - at - 12) return "the picture is cut short";
    std::string_view data = bytes.substr(at + 8, length);
    at += 12 + static_cast<size_t>(length);
    if (type == "PLTE") {
      for (size_t i = 0; i + 2 < data.size() && i / 3 < 256; i += 3)
        for (size_t c = 0; c < 3; ++c) palette[i / 3][c] = static_cast<uint8_t>(data[i + c]);
    } else if (type == "tRNS") {
      for (size_t i = 0; i < data.size() && i < 256; ++i) palette[i][3] = static_cast<uint8_t>(data[i]);
    } else if (type == "IEND") {
      break;
    } else if (type == "IDAT" && !streamEnded) {
      // The size is announced once, before the first row, so that the caller can make room for it.
      if (!sized) {
        size(static_cast<int>(width), static_cast<int>(height));
        sized = true;
      }
      inflater.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
      inflater.avail_in = static_cast<uInt>(data.size());
      // Inflated until this chunk is used up and nothing more comes out of what it gave.
      while (y < height && !streamEnded) {
        // Output is limited to what the current row still lacks. `filled` outlives the chunk,
        // since a row may begin in one IDAT and end in the next.
        inflater.next_out = current.data() + filled;
        inflater.avail_out = static_cast<uInt>(current.size() - filled);
        int status = inflate(&inflater, Z_NO_FLUSH);
        // Z_BUF_ERROR only says that no progress was possible, as when the input ran out exactly
        // at a row's end and the loop asks once more; the next chunk carries on from there.
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) return "the picture's data is broken";
        streamEnded = status == Z_STREAM_END;
        filled = current.size() - inflater.avail_out;
        if (filled < current.size()) {
          if (inflater.avail_in == 0 || status == Z_BUF_ERROR) break;
          continue;
        }
        if (!Unfilter(current[0], current.data() + 1, above.data() + 1, stride, channels))
          return "the picture's data is broken";
        const uint8_t* in = current.data() + 1;
        // A row of RGBA is handed on as it stands; the other kinds are spread out to it.
        if (kind != 6) ToRgba(kind, in, width, palette, rgba.data());
        if (!row(static_cast<int>(y), kind == 6 ? in : rgba.data())) return "stopped";
        ++y;
        // The undone row becomes the one above for the next, and the older buffer is written over.
        // The pointer given to the callback therefore holds good only during the call.
        std::swap(current, above);
        filled = 0;
      }
    }
  }
  // Rows may have been delivered before a fault is found, so a caller has to discard them unless
  // the text is empty.
  return y == height ? "" : "the picture is cut short";
}

ImageResult DecodePng(std::string_view bytes) {
  Image image;
  std::string error = ReadPngRows(
      bytes, [&](int width, int height) { image = Image(width, height); },
      [&](int y, const uint8_t* rgba) {
        std::memcpy(image.Pixel(0, y), rgba, static_cast<size_t>(image.width) * 4);
        return true;
      });
  if (!error.empty()) return {std::nullopt, error};
  return {std::move(image), {}};
}

std::string EncodePng(const Image& image) {
  std::string out;
  // The encoder hands over its output through this callback, which appends it to the string.
  stbi_write_png_to_func([](void* context, void* data,
                            int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
                         &out, image.width, image.height, 4, image.rgba.data(), image.width * 4);
  return out;
}

void Premultiply(uint8_t* rgba, size_t pixels) {
  for (size_t i = 0; i < pixels * 4; i += 4) {
    unsigned a = rgba[i + 3];
    // Adding 127 rounds to the nearest value: colour 100 at alpha 130 is 50.98 and becomes 51.
    // Alpha 255 leaves a colour as it is; at lower alphas a second pass would darken it again.
    for (int c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 127) / 255);
  }
}

void Premultiply(Image& image) { Premultiply(image.rgba.data(), image.rgba.size() / 4); }

void FlipRows(Image& image) {
  size_t row = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from both ends inwards: of 5 rows, 0 trades with 4 and 1 with 3, and the middle one
  // stays.
  for (int y = 0; y < image.height / 2; ++y) {
    uint8_t* a = image.Pixel(0, y);
    uint8_t* b = image.Pixel(0, image.height - 1 - y);
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

}  // namespace ambrel
