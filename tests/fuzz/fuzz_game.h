// What the fuzz targets over the whole game stand on: one game without a window, started once for the
// whole run over a data folder of its own under the system's temporary folder, either in the level
// editor or at the house.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "harness.h"

namespace ambrel::fuzz {

// The level editor over a content folder of its own: the shipped content, and an empty layouts/fuzz/.
Harness& EditorGame();
const std::string& EditorContentFolder();

// The house, for a developer whose profile runs every feature at once.
Harness& HouseGame();
// Takes what the house shows and closes the next level's window, until the house's own buttons take the
// taps; false when it does not come to rest.
bool BringTheHouseToRest(Harness& house);

// The first error logged since the log was last cleared whose text begins with none of `expected`, or
// empty.
std::string UnexpectedError(std::initializer_list<std::string_view> expected);

}  // namespace ambrel::fuzz
