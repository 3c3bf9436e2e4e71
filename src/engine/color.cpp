/*
 * Converts colours between float channels and hex text, both ways through whole bytes, so a parsed
 * text prints back the same but for letter case and an "ff" alpha.
 */
#include "engine/color.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace ambrel {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Clamping comes first, so 1.5 gives 255 and still fits two digits.
int Byte(float channel) { return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255)); }

}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  float channels[4] = {1, 1, 1, 1};
  // Pair i starts at character 1 + 2i; "#ff8000" fills three channels and leaves alpha at its
  // preset 1.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    int hi = HexDigit(text[1 + i * 2]);
    int lo = HexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string Color::Text() const {
  if (Byte(a) == 255) return fmt::format("#{:02x}{:02x}{:02x}", Byte(r), Byte(g), Byte(b));
  return fmt::format("#{:02x}{:02x}{:02x}{:02x}", Byte(r), Byte(g), Byte(b), Byte(a));
}

}  // namespace ambrel
