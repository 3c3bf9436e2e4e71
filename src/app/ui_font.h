// The game's type, for widgets that must lay a text out before it is drawn (to grow a box around it, or
// to count its letters). The game hands it in once it has loaded it; until then they make do without.
#pragma once

namespace ambrel {

struct FontData;

class UiFont {
 public:
  static void Set(const FontData* font) { current = font; }
  static const FontData* Get() { return current; }

 private:
  static inline const FontData* current = nullptr;
};

}  // namespace ambrel
