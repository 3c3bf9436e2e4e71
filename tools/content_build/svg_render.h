// Draws one SVG text into a picture of exactly the sprite's size, premultiplied, scaled to fit and
// centred by the drawing's own viewBox. Safe to call from several threads at once.
#pragma once

#include <string>
#include <string_view>

#include "image.h"

namespace ambrel::content {

// Throws BuildError starting with `where` when the text is not an SVG that can be drawn.
Image RenderSvg(std::string_view svg, int width, int height, const std::string& where);

}  // namespace ambrel::content
