// The whole content build: atlases from content/art, the font, the sounds that the audio build left in
// the stage, all of it packed into bundles with their index and the shipped database, and the text
// sources copied beside them. Everything it writes is redone only when its inputs changed.
#pragma once

#include <string>

#include "atlas_build.h"

namespace ambrel::content {

struct ContentOptions {
  std::string source;    // the content folder of the sources
  std::string shown;     // how messages name that folder, e.g. "content"
  std::string notoJson;  // the picture set's icons.json
  std::string font;      // the TrueType file of the game's type
  std::string stage;     // work files between builds (drawings, packed atlases, sounds)
  std::string out;       // the content folder that the game reads
  std::string dbName;    // the shipped database's file name
  int buildNumber = 0;
  int jobs = 1;
};

struct ContentCount {
  AtlasBuildCount atlases;
  bool font = false;  // the font was made again
  int bundles = 0;    // bundle files written
  int copied = 0;     // text files copied
};

// Throws BuildFailed (or BuildError) with messages that start with the file at fault.
ContentCount BuildContent(const ContentOptions& options);

// Where the bundles, the asset index and the shipped database go, under the game's content folder.
inline constexpr const char* kBundleFolder = "bundles";

}  // namespace ambrel::content
