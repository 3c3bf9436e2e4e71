// Makes the game's distance-field font from a TrueType file: every letter that the six languages
// write, thickened a little, on one page. Redone only when the font file or the settings here change.
#pragma once

#include <string>

namespace ambrel::content {

// Writes OUT/font.png and OUT/font.json; the key of what was built lives in STAGE/font.key. Returns
// whether it built anything. Throws BuildError naming the font file when it cannot be read.
bool BuildFont(const std::string& fontFile, const std::string& stage, const std::string& out);

}  // namespace ambrel::content
