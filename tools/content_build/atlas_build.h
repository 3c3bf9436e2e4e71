// Turns atlas sources into packed atlases in the stage folder: NAME.json and its pages NAME_N.png.
// Each drawing is cached under a hash of everything that shapes it, and an atlas is packed again only
// when one of its sprites or its layout changed.
#pragma once

#include <string>
#include <vector>

#include "atlas_source.h"
#include "noto_source.h"

namespace ambrel::content {

struct AtlasBuildCount {
  int drawn = 0;   // sprites drawn from their SVG (the rest came from the cache)
  int packed = 0;  // atlases written again
};

// Writes into STAGE/atlases, keeps drawings in STAGE/renders. Throws BuildFailed with every error found.
AtlasBuildCount BuildAtlases(const std::vector<AtlasSource>& atlases, NotoSource& noto, const std::string& stage,
                             int jobs);

// The atlas files in STAGE/atlases that make up the atlas of that name, the description first.
std::vector<std::string> AtlasFiles(const std::string& stage, const std::string& atlas);

}  // namespace ambrel::content
