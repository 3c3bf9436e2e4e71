// One atlas as its author writes it: the folder content/art/NAME with atlas.yaml and the SVG files
// beside it. Reading it expands the repeated entries, so every sprite below is one picture to draw.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "svg_text.h"

namespace ambrel::content {

struct SpriteSource {
  std::string name;
  std::string svg;   // a file of the atlas folder; empty for a picture of the package
  std::string noto;  // a picture of the package by name; empty for an SVG file
  Params params;     // the entry's params, with the values of its repetition
  int width = 0;     // pixels at the atlas's ppu
  int height = 0;
  float pivotX = 0.5f;
  float pivotY = 0.5f;
  std::array<int, 4> border{};  // left, bottom, right, top: pixels at the atlas's ppu
};

struct AtlasSource {
  std::string name;    // the folder's name
  std::string folder;  // where the files are
  std::string shown;   // the folder as messages name it, e.g. content/art/ui
  float ppu = 100;
  std::vector<SpriteSource> sprites;

  std::string Shown(const std::string& file) const { return shown + "/" + file; }
};

// Reads FOLDER/atlas.yaml; throws BuildError naming the file at fault.
AtlasSource ReadAtlasSource(const std::string& folder, const std::string& shown);

}  // namespace ambrel::content
