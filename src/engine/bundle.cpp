/*
 * Opens zip archives through libzip, from a byte buffer or from a file, and reads single entries
 * whole into memory. Both openings wrap their input in a zip source and pass it to OpenSource,
 * which opens the archive read-only, copies out the entry names and builds the Bundle. A name's
 * position in that list is also its libzip index, so the list must keep the archive's order.
 * Failures come back as null or nullopt, with a message when the caller passed `error`.
 */
#include "engine/bundle.h"

#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "engine/files.h"

namespace ambrel {

struct Bundle::Archive {
  zip_t* zip = nullptr;
  ~Archive() {
    // Discarding closes the archive without writing anything and releases its source too. The
    // handle is null when opening failed.
    if (zip) zip_discard(zip);
  }
};

Bundle::Bundle(std::vector<uint8_t> bytes, std::unique_ptr<Archive> archive, std::vector<std::string> entries)
    : bytes(std::move(bytes)), archive(std::move(archive)), entries(std::move(entries)) {}

// Defined here because destroying the unique_ptr needs the complete Archive type. Members go in
// reverse order of declaration, so the archive is closed before the buffer it reads from is freed.
Bundle::~Bundle() = default;

namespace {

// The archive that `source` reads, and its entries; the source is let go when the archive cannot open.
std::unique_ptr<Bundle> OpenSource(zip_source_t* source, std::vector<uint8_t> bytes, std::string* error) {
  auto fail = [&](std::string message) -> std::unique_ptr<Bundle> {
    if (error) *error = "bundle: " + message;
    return nullptr;
  };
  zip_error_t zipError;
  zip_error_init(&zipError);
  auto archive = std::make_unique<Bundle::Archive>();
  // On success the archive takes over the source; on failure the source still belongs to this
  // function and is freed below.
  archive->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
  if (!archive->zip) {
    zip_source_free(source);
    // Copied before zip_error_fini, because the text belongs to the error object.
    std::string message = zip_error_strerror(&zipError);
    zip_error_fini(&zipError);
    return fail(message);
  }
  zip_error_fini(&zipError);
  std::vector<std::string> entries;
  zip_int64_t count = zip_get_num_entries(archive->zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive->zip, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
    // Returning here also closes the archive and its source, through Archive's destructor.
    if (!name) return fail("an entry has no name");
    entries.emplace_back(name);
  }
  // The vector's buffer does not move when the vector itself is moved into the bundle.
  return std::make_unique<Bundle>(std::move(bytes), std::move(archive), std::move(entries));
}

}  // namespace

std::unique_ptr<Bundle> Bundle::Open(std::vector<uint8_t> bytes, std::string* error) {
  if (bytes.empty()) {
    if (error) *error = "bundle: no data";
    return nullptr;
  }
  zip_error_t zipError;
  zip_error_init(&zipError);
  // The 0 tells libzip not to free the buffer: the vector keeps ownership and must outlive the
  // archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zipError);
  if (!source) {
    if (error) *error = std::string("bundle: ") + zip_error_strerror(&zipError);
    zip_error_fini(&zipError);
    return nullptr;
  }
  zip_error_fini(&zipError);
  return OpenSource(source, std::move(bytes), error);
}

// Ownership passes from descriptor to FILE to zip source, and each failure closes whatever holds
// the file at that step.
std::unique_ptr<Bundle> Bundle::OpenFile(const std::string& path, std::string* error) {
  auto opened = Files::OpenToRead(path);
  if (!opened.ok()) {
    if (error) *error = "bundle: " + opened.error.message;
    return nullptr;
  }
  FILE* file = ::fdopen(*opened.value, "rb");
  if (!file) {
    ::close(*opened.value);
    if (error) *error = "bundle: cannot read " + path;
    return nullptr;
  }
  zip_error_t zipError;
  zip_error_init(&zipError);
  // The source owns the file from here, and closes it with the archive.
  zip_source_t* source = zip_source_filep_create(file, 0, -1, &zipError);
  if (!source) {
    std::fclose(file);
    if (error) *error = std::string("bundle: ") + zip_error_strerror(&zipError);
    zip_error_fini(&zipError);
    return nullptr;
  }
  zip_error_fini(&zipError);
  return OpenSource(source, {}, error);
}

bool Bundle::Has(std::string_view entry) const {
  return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

std::optional<std::vector<uint8_t>> Bundle::Read(std::string_view entry, std::string* error) const {
  auto fail = [&](std::string message) -> std::optional<std::vector<uint8_t>> {
    if (error) *error = "bundle entry " + std::string(entry) + ": " + message;
    return std::nullopt;
  };
  auto at = std::find(entries.begin(), entries.end(), entry);
  if (at == entries.end()) return fail("missing");
  // The position in `entries` is the archive index; if a name occurs twice, the first one is read.
  auto index = zip_uint64_t(at - entries.begin());
  // Held until return, since the stat, the reads and the error text all go through the one shared
  // archive handle.
  std::lock_guard lock(reading);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive->zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) return fail("no size");
  // Checked before the buffer is allocated, so a huge claimed size costs no memory. Exactly 256
  // MiB still passes.
  if (stat.size > kMaxEntryBytes) return fail("too large");
  zip_file_t* file = zip_fopen_index(archive->zip, index, 0);
  if (!file) return fail(zip_strerror(archive->zip));
  std::vector<uint8_t> data(stat.size);
  // An empty entry skips this read, as the vector may have no buffer to offer.
  zip_int64_t got = stat.size ? zip_fread(file, data.data(), data.size()) : 0;
  // One more read must find the end: that is when the checksum is verified.
  uint8_t extra;
  // A short first read sets -1, which fails the test below. A sound 10-byte entry gives got = 10
  // and more = 0.
  zip_int64_t more = got == zip_int64_t(data.size()) ? zip_fread(file, &extra, 1) : -1;
  // Taken before zip_fclose, which frees the text along with the file.
  std::string message = zip_file_strerror(file);
  zip_fclose(file);
  if (got != zip_int64_t(data.size()) || more != 0) return fail(message);
  return data;
}

}  // namespace ambrel
