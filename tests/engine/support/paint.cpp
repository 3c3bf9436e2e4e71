/*
 * Paints shapes with soft edges by measuring each pixel centre's distance to the edge and turning
 * it into a coverage from 0 to 1. Both fills pass that coverage to Blend, which works in straight
 * alpha, so premultiplying has to wait until all shapes are painted.
 */
#include "engine/support/paint.h"

#include <algorithm>
#include <cmath>

namespace ambrel::testing {

namespace {

// Lays the colour over what is there. White at coverage 0.5 on an empty pixel stays white with
// alpha 128, since the sum is divided by the resulting alpha.
void Blend(uint8_t* px, Color c, float coverage) {
  float a = c.a * coverage;
  float dst = px[3] / 255.0f;
  float outA = a + dst * (1 - a);
  auto channel = [&](float src, uint8_t d) {
    float v = outA > 0 ? (src * a + d / 255.0f * dst * (1 - a)) / outA : 0;
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
  };
  px[0] = channel(c.r, px[0]);
  px[1] = channel(c.g, px[1]);
  px[2] = channel(c.b, px[2]);
  px[3] = static_cast<uint8_t>(std::clamp(outA, 0.0f, 1.0f) * 255 + 0.5f);
}

// Signed distance to a rounded rectangle, negative inside.
float RoundRectDistance(float px, float py, float x, float y, float w, float h, float r) {
  float cx = x + w / 2, cy = y + h / 2;
  // For the 96 x 48 button with radius 14, the pixel centre at (20.5, 24.5) gives qx 13.5 and qy
  // -9.5, so the distance is 13.5 - 14 = -0.5, just inside.
  float qx = std::abs(px - cx) - (w / 2 - r);
  float qy = std::abs(py - cy) - (h / 2 - r);
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

}  // namespace

// The rectangle must lie within the image; only FillCircle limits its loops to it.
void FillRoundRect(Image& image, int x, int y, int w, int h, float radius, Color fill, float rim, Color rimColor) {
  for (int py = y; py < y + h; ++py) {
    for (int px = x; px < x + w; ++px) {
      float d = RoundRectDistance(px + 0.5f, py + 0.5f, static_cast<float>(x), static_cast<float>(y),
                                  static_cast<float>(w), static_cast<float>(h), radius);
      float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (coverage <= 0) continue;
      // With a rim of 6, a distance of -5.5 takes the rim colour and -6.5 the fill.
      Color c = rim > 0 && d > -rim ? rimColor : fill;
      Blend(image.Pixel(px, py), c, coverage);
    }
  }
}

void FillCircle(Image& image, float cx, float cy, float radius, Color fill) {
  for (int py = std::max(0, static_cast<int>(cy - radius - 1));
       py < std::min(image.height, static_cast<int>(cy + radius + 2)); ++py) {
    for (int px = std::max(0, static_cast<int>(cx - radius - 1));
         px < std::min(image.width, static_cast<int>(cx + radius + 2)); ++px) {
      float d = std::hypot(px + 0.5f - cx, py + 0.5f - cy) - radius;
      float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
      if (coverage > 0) Blend(image.Pixel(px, py), fill, coverage);
    }
  }
}

void PremultiplyForAtlas(Image& image) { Premultiply(image); }

}  // namespace ambrel::testing
