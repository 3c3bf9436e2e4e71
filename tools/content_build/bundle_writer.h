// Writes a content bundle: a zip archive of named entries. Pictures and sounds are stored as they are
// (they are compressed already); text is deflated. The file appears whole or not at all.
#pragma once

#include <string>
#include <vector>

namespace ambrel::content {

struct BundleEntry {
  std::string name;   // the entry's name inside the archive
  std::string bytes;  // its content
};

// Throws BuildError naming `path` when it cannot be written.
void WriteBundle(const std::string& path, const std::vector<BundleEntry>& entries);

}  // namespace ambrel::content
