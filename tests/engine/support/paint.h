// Shapes painted into Images with soft edges, for fixtures; premultiplied on request.
#pragma once

#include <string>

#include "engine/color.h"
#include "engine/image.h"

namespace ambrel::testing {

// Fills the rectangle with rounded corners of `radius` pixels; `rim` pixels of `rimColor` inside its edge.
void FillRoundRect(Image& image, int x, int y, int w, int h, float radius, Color fill, float rim = 0,
                   Color rimColor = Color{0, 0, 0, 1});
void FillCircle(Image& image, float cx, float cy, float radius, Color fill);
// Straight alpha in, premultiplied out, as the content build writes its pages.
void PremultiplyForAtlas(Image& image);

}  // namespace ambrel::testing
