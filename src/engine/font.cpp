#include "engine/font.h"

#include <fmt/format.h>

#include "engine/files.h"

namespace ambrel {

Font::LoadResult Font::FromFolder(const std::string& folder, const std::string& name) {
  std::string path = folder + "/" + name + ".json";
  auto text = Files::ReadText(path);
  if (!text.ok()) return {nullptr, fmt::format("font {}: {}", path, text.error.message)};
  std::string error;
  std::optional<FontData> data = FontData::Parse(*text.value, &error);
  if (!data) return {nullptr, fmt::format("font {}: {}", path, error)};
  // The field is stored as it is: no premultiplying, and mipmaps keep small text smooth.
  Texture::Options options;
  options.premultiplied = true;
  auto page = Texture::FromFile(folder + "/" + data->page, options);
  return {std::make_unique<Font>(std::move(*data), std::move(page)), {}};
}

}  // namespace ambrel
