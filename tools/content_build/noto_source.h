// The picture set, read from disk only when a drawing that needs it is drawn again: a build where
// nothing changed never parses the large file. Shared by the drawing threads.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "build_error.h"
#include "noto_library.h"

namespace ambrel::content {

class NotoSource {
 public:
  explicit NotoSource(std::string iconsJson) : path(std::move(iconsJson)), version(NotoLibrary::Version(path)) {}

  // Throws BuildError when the set cannot be read; every caller then gets the same error.
  const NotoLibrary& Get() {
    std::call_once(once, [this] {
      try {
        library = NotoLibrary::Load(path);
      } catch (const std::exception& e) {
        error = e.what();
      }
    });
    if (!library) throw BuildError(error);
    return *library;
  }
  // Part of every cache key of a drawing that uses the set.
  const std::string& Version() const { return version; }

 private:
  std::string path;
  std::string version;
  std::once_flag once;
  std::unique_ptr<NotoLibrary> library;
  std::string error;
};

}  // namespace ambrel::content
