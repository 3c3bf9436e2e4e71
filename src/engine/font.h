// A loaded distance-field font: its description and its page, decoded when first drawn.
#pragma once

#include <memory>
#include <string>

#include "engine/font_data.h"
#include "engine/texture.h"

namespace ambrel {

class Font {
 public:
  Font(FontData data, std::unique_ptr<Texture> page) : data(std::move(data)), page(std::move(page)) {}

  struct LoadResult;
  // Reads FOLDER/NAME.json; its page is read from the same folder when first drawn.
  static LoadResult FromFolder(const std::string& folder, const std::string& name = "font");

  const FontData& Data() const { return data; }
  Texture* Page() const { return page.get(); }

 private:
  FontData data;
  std::unique_ptr<Texture> page;
};

struct Font::LoadResult {
  std::unique_ptr<Font> font;
  std::string error;
};

}  // namespace ambrel
