// A content bundle: a zip archive, held in memory or read from its file as its entries are asked for,
// whose entries are read by name into memory. Nothing is ever unpacked to the paths that an archive names,
// and a damaged archive is an error, never a crash.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel {

// How an asset lies in its bundle: an atlas as NAME.json beside the pages it names, a sound as NAME.ogg.
inline std::string AtlasEntry(std::string_view asset) { return std::string(asset) + ".json"; }
inline std::string SoundEntry(std::string_view asset) { return std::string(asset) + ".ogg"; }

class Bundle {
 public:
  // Entries larger than this are refused rather than read, whatever the archive claims.
  static constexpr uint64_t kMaxEntryBytes = uint64_t(256) << 20;

  static std::unique_ptr<Bundle> Open(std::vector<uint8_t> bytes, std::string* error = nullptr);
  // The archive in a file (one that Files::ReadBytes would take), which is kept open and read from as
  // entries are read, so that a bundle holds no more than its directory in memory.
  static std::unique_ptr<Bundle> OpenFile(const std::string& path, std::string* error = nullptr);
  struct Archive;  // only the openings can make one
  Bundle(std::vector<uint8_t> bytes, std::unique_ptr<Archive> archive, std::vector<std::string> entries);
  ~Bundle();

  const std::vector<std::string>& Entries() const { return entries; }
  bool Has(std::string_view entry) const;
  // None when the entry is missing or its data is damaged (the message goes to `error`).
  std::optional<std::vector<uint8_t>> Read(std::string_view entry, std::string* error = nullptr) const;

 private:
  std::vector<uint8_t> bytes;  // an archive opened in memory reads from this buffer, which lives as long as it
  std::unique_ptr<Archive> archive;
  std::vector<std::string> entries;
  mutable std::mutex reading;  // one archive handle, and loads may come from a worker
};

}  // namespace ambrel
