// Files under the data folder and the shipped content. Every write is atomic: the data goes to
// PATH + "._new", is flushed and closed, and is then renamed over PATH in one step, so a kill at any
// moment leaves either the old file or the new one. The temporary file is always made anew: whatever
// lies at its name, a link planted there included, is removed first and never followed. Reads take
// regular files of at most kMaxReadBytes only, so that a pipe, a device or a huge file put in the place
// of a data file neither hangs nor exhausts the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel {

struct FileError {
  std::string message;    // what the system said, e.g. "No space left on device"
  bool noSpace = false;   // the storage is full
  bool notFound = false;  // the file does not exist
  bool refused = false;   // not a regular file, or larger than any file the game writes: as good as damaged
};

template <class T>
struct FileResult {
  std::optional<T> value;
  FileError error;
  bool ok() const { return value.has_value(); }
};

class Files {
 public:
  static constexpr std::int64_t kMaxReadBytes = 64LL << 20;

  static FileResult<std::string> ReadText(const std::string& path);
  // The whole lines within the last maxBytes of a text file of any length (maxBytes up to kMaxReadBytes).
  static FileResult<std::string> ReadTextTail(const std::string& path, std::int64_t maxBytes);
  static FileResult<std::vector<uint8_t>> ReadBytes(const std::string& path);
  // A file that ReadBytes would take, opened for reading: its descriptor, which the caller closes.
  static FileResult<int> OpenToRead(const std::string& path);
  // Writes PATH + "._new" then renames it over PATH. Returns nullopt on success.
  static std::optional<FileError> WriteAtomic(const std::string& path, std::string_view data);
  static bool Exists(const std::string& path);
  static std::optional<FileError> Remove(const std::string& path);  // absent counts as success
  static std::optional<FileError> Move(const std::string& from, const std::string& to);
  // With ownerOnly, a folder that did not exist is made for its owner alone.
  static std::optional<FileError> MakeFolders(const std::string& path, bool ownerOnly = false);
  // Names (not paths) of the entries of a folder, sorted; empty when it does not exist.
  static std::vector<std::string> List(const std::string& folder);
};

}  // namespace ambrel
