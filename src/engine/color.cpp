#include "engine/color.h"

#include <fmt/format.h>

#include <cmath>

namespace ambrel {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int Byte(float v) { return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); }

}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
  if (text.empty() || text.front() != '#') return std::nullopt;
  text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8) return std::nullopt;
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < text.size(); i += 2) {
    int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::string Color::Text() const {
  if (Byte(a) == 255) return fmt::format("#{:02x}{:02x}{:02x}", Byte(r), Byte(g), Byte(b));
  return fmt::format("#{:02x}{:02x}{:02x}{:02x}", Byte(r), Byte(g), Byte(b), Byte(a));
}

}  // namespace ambrel
