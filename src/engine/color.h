// A colour with straight (not premultiplied) alpha, each channel 0 to 1. Authored as "#rrggbb" or
// "#rrggbbaa".
#pragma once

#include <glm/vec4.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace ambrel {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  glm::vec4 Vec4() const { return {r, g, b, a}; }
  static Color FromVec4(const glm::vec4& v) { return {v.r, v.g, v.b, v.a}; }
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  bool operator==(const Color&) const = default;

  // nullopt unless the text is "#" and 6 or 8 hex digits.
  static std::optional<Color> Parse(std::string_view text);
  // "#rrggbb", or "#rrggbbaa" when not opaque.
  std::string Text() const;
};

}  // namespace ambrel
