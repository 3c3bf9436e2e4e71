/*
 * Packs the entries into an archive under a temporary name beside the target and moves it into
 * place once it is closed, so a failure before that leaves the old file at the path as it was.
 */
#include "bundle_writer.h"

#include <fmt/format.h>
#include <zip.h>

#include "build_error.h"
#include "engine/files.h"

namespace ambrel::content {
namespace {

// A fixed time on every entry, so that the same content gives the same bytes.
constexpr time_t kEntryTime = 1609459200;  // 2021-01-01

bool Compressed(const std::string& name) { return name.ends_with(".png") || name.ends_with(".ogg"); }

}  // namespace

void WriteBundle(const std::string& path, const std::vector<BundleEntry>& entries) {
  auto temporary = path + "._new";
  Files::Remove(temporary);
  int code = 0;
  zip_t* zip = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string message = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw BuildError(fmt::format("{}: {}", path, message));
  }
  // The message is taken by value because zip_strerror points into the archive's own memory, which
  // zip_discard frees before the text is used.
  auto fail = [&](std::string message) {
    zip_discard(zip);
    Files::Remove(temporary);
    throw BuildError(fmt::format("{}: {}", path, message));
  };
  for (auto& entry : entries) {
    // The archive reads the buffers only when it is closed; `entries` outlives that.
    zip_source_t* source = zip_source_buffer(zip, entry.bytes.data(), entry.bytes.size(), 0);
    if (!source) fail(zip_strerror(zip));
    zip_int64_t index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // libzip owns the source only once zip_file_add has succeeded; before that it must be freed
      // here, after that it must not be.
      zip_source_free(source);
      fail(zip_strerror(zip));
    }
    auto at = zip_uint64_t(index);
    if (zip_set_file_compression(zip, at, Compressed(entry.name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9) != 0 ||
        zip_file_set_mtime(zip, at, kEntryTime, 0) != 0)
      fail(zip_strerror(zip));
  }
  // A zip_close that fails leaves the archive open, so `fail` may still discard it.
  if (zip_close(zip) != 0) fail(zip_strerror(zip));
  // The handle is gone after a successful close, so this error is thrown directly and not through
  // `fail`, which would discard it again.
  if (auto error = Files::Move(temporary, path)) throw BuildError(fmt::format("{}: {}", path, error->message));
}

}  // namespace ambrel::content
