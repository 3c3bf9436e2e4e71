// The window's icon: the shipped app icon, read from its content bundle.
#pragma once

#include <optional>
#include <string>

#include "engine/image.h"

namespace ambrel {

// None, with a warning, when the bundle or its picture cannot be read.
std::optional<Image> LoadWindowIcon(const std::string& contentRoot);

}  // namespace ambrel
