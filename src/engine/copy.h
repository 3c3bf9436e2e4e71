// Deep copies of object trees: each component is made anew by its registered type and given the
// source's fields; references that point inside the source tree point into the copy.
#pragma once

#include <memory>

namespace ambrel {

class Object;

// A detached copy with the same names; no hook runs.
std::unique_ptr<Object> CopyTree(const Object& source);

}  // namespace ambrel
