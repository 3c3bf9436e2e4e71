#include "engine/texture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/files.h"
#include "engine/log.h"

namespace ambrel {

namespace {
std::atomic<int> decoded{0};
std::atomic<int64_t> uploadedBytes{0};
}  // namespace

int Texture::DecodedCount() { return decoded.load(); }
int64_t Texture::UploadedBytes() { return uploadedBytes.load(); }

std::unique_ptr<Texture> Texture::FromPng(std::string name, std::function<std::string()> read, Options options) {
  std::unique_ptr<Texture> t(new Texture(std::move(name), options));
  t->read = std::move(read);
  return t;
}

std::unique_ptr<Texture> Texture::FromFile(const std::string& path, Options options) {
  return FromPng(
      path,
      [path] {
        auto bytes = Files::ReadBytes(path);
        if (!bytes.ok()) return "!" + bytes.error.message;
        return std::string(bytes.value->begin(), bytes.value->end());
      },
      options);
}

std::unique_ptr<Texture> Texture::FromImage(std::string name, Image image, Options options) {
  std::unique_ptr<Texture> t(new Texture(std::move(name), options));
  t->pending = std::make_unique<Image>(std::move(image));
  return t;
}

Texture::~Texture() {
  if (handle || building || decoder) Forget();
}

void Texture::Forget() {
  if (handle) glDeleteTextures(1, &handle);
  if (building) glDeleteTextures(1, &building);
  handle = 0;
  building = 0;
  if (job) {
    job->abandoned = true;
    std::shared_ptr<HeldPixels> counted;
    {
      std::lock_guard hold(job->lock);
      counted = job->held;
    }
    if (counted) {
      {
        std::lock_guard hold(counted->lock);
      }
      counted->wake.notify_all();
    }
  }
  job.reset();
  uploadedBytes -= bytes;
  bytes = 0;
  if (decoder) std::erase(decoder->textures, this);
  decoder = nullptr;
}

namespace {

// A band's size: small enough that a frame's budget is kept to within a band, large enough that the
// driver's cost for each call does not add up.
constexpr int64_t kBandBytes = 1 << 20;

// The sizes of a picture's levels: its own, then each half down to a pixel when mipmapped, an odd last
// row or column left out.
std::vector<glm::ivec2> LevelSizes(int width, int height, bool mipmaps) {
  std::vector<glm::ivec2> sizes{{width, height}};
  while (mipmaps && (sizes.back().x > 1 || sizes.back().y > 1))
    sizes.push_back({std::max(1, sizes.back().x / 2), std::max(1, sizes.back().y / 2)});
  return sizes;
}

// One row of a half: each pixel the mean of the four below it, from two rows of the level above
// (premultiplied, so the mean is right at the edges of shapes).
void HalfRow(const uint8_t* upper, const uint8_t* lower, int fromWidth, uint8_t* out, int width) {
  for (int x = 0; x < width; ++x) {
    int x0 = std::min(2 * x, fromWidth - 1) * 4, x1 = std::min(2 * x + 1, fromWidth - 1) * 4;
    for (int k = 0; k < 4; ++k)
      out[x * 4 + k] = static_cast<uint8_t>((upper[x0 + k] + upper[x1 + k] + lower[x0 + k] + lower[x1 + k] + 2) / 4);
  }
}

// A half's bands are smaller than the full size's: each half fills one while the rows above it come.
constexpr int64_t kHalfBandBytes = kBandBytes / 4;

// The halves, made row by row as the rows above them come: a half's row is made once the lower of its
// two rows is there, and in turn feeds the half below it. Each half's rows go into bands, handed over
// once full (or at the end).
class Halves {
 public:
  // The halves of a picture of `levelSizes` (its own size first).
  explicit Halves(const std::vector<glm::ivec2>& levelSizes) {
    for (size_t level = 1; level < levelSizes.size(); ++level) {
      Half half;
      half.level = static_cast<int>(level);
      half.width = levelSizes[level].x;
      half.height = levelSizes[level].y;
      half.bandRows = static_cast<int>(std::clamp<int64_t>(kHalfBandBytes / (int64_t{half.width} * 4), 1, half.height));
      half.previous.resize(static_cast<size_t>(half.width) * 4);
      halves.push_back(std::move(half));
    }
  }
  // Row `y` of the full size, with the row before it; `handOver` takes each band that is full.
  template <class HandOver>
  void Add(int y, const uint8_t* row, const uint8_t* previous, int width, int height, HandOver&& handOver) {
    size_t reached = 0;
    for (; reached < halves.size(); ++reached) {
      Half& half = halves[reached];
      int made = y / 2;
      if (made >= half.height || std::min(2 * made + 1, height - 1) != y) break;
      size_t rowBytes = static_cast<size_t>(half.width) * 4;
      if (half.band.rows == 0) {
        half.band.level = half.level;
        half.band.firstRow = made;
        half.band.rgba.resize(rowBytes * static_cast<size_t>(std::min(half.bandRows, half.height - made)));
      }
      uint8_t* out = half.band.rgba.data() + rowBytes * static_cast<size_t>(half.band.rows);
      HalfRow(y % 2 == 1 ? previous : row, row, width, out, half.width);
      ++half.band.rows;
      previous = made > 0 ? half.previous.data() : nullptr;
      row = out;
      y = made;
      width = half.width;
      height = half.height;
    }
    // Each half reached keeps its new row for the next, and hands over a full band, once the halves
    // below have read it.
    for (size_t i = 0; i < reached; ++i) {
      Half& half = halves[i];
      size_t rowBytes = static_cast<size_t>(half.width) * 4;
      std::memcpy(half.previous.data(), half.band.rgba.data() + rowBytes * static_cast<size_t>(half.band.rows - 1),
                  rowBytes);
      if (static_cast<size_t>(half.band.rows) * rowBytes == half.band.rgba.size())
        handOver(std::exchange(half.band, PixelBand()));
    }
  }
  // Hands over what is left of each half's band.
  template <class HandOver>
  void Finish(HandOver&& handOver) {
    for (Half& half : halves)
      if (half.band.rows > 0) handOver(std::exchange(half.band, PixelBand()));
  }

 private:
  struct Half {
    int level = 0, width = 0, height = 0, bandRows = 1;
    std::vector<uint8_t> previous;  // its last row made
    PixelBand band;
  };
  std::vector<Half> halves;
};

}  // namespace

void HeldPixels::LetGo(int64_t count) {
  if (count == 0) return;
  {
    std::lock_guard hold(lock);
    bytes -= count;
  }
  wake.notify_all();
}

void DecodeJob::Count(int64_t count) {
  heldBytes += count;
  if (!held) return;
  int64_t within = std::min(count, reserved);
  reserved -= within;
  held->bytes += count - within;
}

void DecodeJob::LetGo(int64_t count) {
  std::lock_guard hold(lock);
  heldBytes -= count;
  if (held) held->LetGo(count);
}

void DecodeJob::Run() {
  bool fromPng = given.Empty();
  Image picture = std::move(given);
  std::optional<Halves> cascade;
  PixelBand band;
  std::vector<uint8_t> previous;
  int width = 0, height = 0, bandRows = 1;
  auto size = [&](int w, int h) {
    width = w;
    height = h;
    cascade.emplace(LevelSizes(w, h, mipmaps));
    bandRows = static_cast<int>(std::clamp<int64_t>(kBandBytes / (int64_t{w} * 4), 1, h));
    previous.resize(static_cast<size_t>(w) * 4);
    std::lock_guard hold(lock);
    this->width = w;
    this->height = h;
  };
  auto handOver = [&](PixelBand&& made) {
    if (made.rows == 0) return;
    auto bandBytes = static_cast<int64_t>(made.rgba.size());
    std::shared_ptr<HeldPixels> counted;
    {
      std::lock_guard hold(lock);
      if (made.level == 0) ++bandsWaiting;
      bands.push_back(std::move(made));
      Count(bandBytes);
      counted = held;
    }
    arrived.notify_all();
    // Run by a decoder's thread, it waits for the upload to take what it made; run by the main thread,
    // it has the band uploaded and goes on.
    if (!counted) {
      if (bandReady) bandReady();
      return;
    }
    std::unique_lock hold(counted->lock);
    counted->wake.wait(hold, [&] { return counted->stopping || abandoned || bandsWaiting < kBandsAhead; });
  };
  auto row = [&](int y, const uint8_t* rgba) {
    if (abandoned || (held && held->stopping)) return false;
    size_t rowBytes = static_cast<size_t>(width) * 4;
    if (band.rows == 0) {
      band.firstRow = y;
      band.rgba.resize(rowBytes * std::min(bandRows, height - y));
    }
    uint8_t* into = band.rgba.data() + rowBytes * band.rows;
    std::memcpy(into, rgba, rowBytes);
    if (!premultiplied) Premultiply(into, static_cast<size_t>(width));
    cascade->Add(y, into, previous.data(), width, height, handOver);
    std::memcpy(previous.data(), into, rowBytes);
    if (++band.rows * rowBytes == band.rgba.size()) handOver(std::exchange(band, PixelBand()));
    return true;
  };
  std::string failed;
  if (!fromPng) {
    size(picture.width, picture.height);
    for (int y = 0; y < picture.height && row(y, picture.Pixel(0, y)); ++y) {
    }
    picture = Image();
  } else if (bytes.starts_with("!")) {
    failed = bytes.substr(1);
  } else {
    failed = ReadPngRows(bytes, size, row);
  }
  std::string().swap(bytes);
  if (failed == "stopped") failed = "let go";
  if (failed.empty() && fromPng) ++decoded;
  handOver(std::exchange(band, PixelBand()));
  if (cascade && failed.empty()) cascade->Finish(handOver);
  {
    std::lock_guard hold(lock);
    error = failed;
    if (held) held->LetGo(std::exchange(reserved, 0));
    done = true;
  }
  arrived.notify_all();
}

DecodeJob::~DecodeJob() {
  if (held) held->LetGo(heldBytes + reserved);
}

namespace {

// What decoding the job's picture may hold at once, from its size (in the PNG's header): the bands ahead
// of the upload, the full size's band being filled and the halves' bands being filled.
int64_t DecodingBytes(const DecodeJob& job) {
  int64_t pixels = 0;
  if (!job.given.Empty()) {
    pixels = int64_t{job.given.width} * job.given.height;
  } else {
    const std::string& png = job.bytes;
    if (png.size() < 24 || png.compare(12, 4, "IHDR") != 0) return 0;
    auto word = [&](size_t at) {
      return (static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24) |
             (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 1])) << 16) |
             (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 2])) << 8) | static_cast<uint8_t>(png[at + 3]);
    };
    pixels = int64_t{std::min<uint32_t>(word(16), 1 << 14)} * std::min<uint32_t>(word(20), 1 << 14);
  }
  int64_t halves = job.mipmaps ? 4 * pixels / 3 : 0;
  int64_t halfBands = job.mipmaps ? 8 * kHalfBandBytes : 0;
  return std::min(4 * pixels, (DecodeJob::kBandsAhead + 1) * kBandBytes) + std::min(halves, halfBands);
}

}  // namespace

PictureDecoder::PictureDecoder() {
  for (int i = 0; i < kThreads; ++i) workers.emplace_back([this] { Work(); });
}

PictureDecoder::~PictureDecoder() {
  for (Texture* t : textures) t->decoder = nullptr;
  {
    std::lock_guard hold(held->lock);
    held->stopping = true;
  }
  held->wake.notify_all();
  for (std::thread& worker : workers) worker.join();
}

void PictureDecoder::ForgetWantedBefore(uint64_t frame) {
  std::vector<Texture*> unwanted;
  for (Texture* t : textures)
    if (t->wantedIn < frame) unwanted.push_back(t);
  for (Texture* t : unwanted) t->Forget();
}

bool PictureDecoder::Full() {
  if (held->bytes >= kHeldBytes) return true;
  std::lock_guard hold(held->lock);
  return static_cast<int>(queue.size()) >= kThreads;
}

void PictureDecoder::Add(std::shared_ptr<DecodeJob> job) {
  {
    std::lock_guard hold(held->lock);
    queue.push_back(std::move(job));
  }
  held->wake.notify_all();
}

void PictureDecoder::Work() {
  while (true) {
    std::shared_ptr<DecodeJob> next;
    {
      std::unique_lock hold(held->lock);
      auto fits = [&] {
        int64_t now = held->bytes;
        return now <= 0 || now + queue.front()->decodingBytes <= kHeldBytes;
      };
      held->wake.wait(hold, [&] { return held->stopping || (!queue.empty() && fits()); });
      if (held->stopping) return;
      next = std::move(queue.front());
      queue.pop_front();
      held->bytes += next->decodingBytes;
    }
    // A texture let go meanwhile holds the job no more.
    if (next.use_count() > 1 && !next->taken.exchange(true)) {
      {
        std::lock_guard hold(next->lock);
        next->held = held;
        next->reserved = next->decodingBytes;
      }
      next->Run();
    } else {
      held->LetGo(next->decodingBytes);
    }
  }
}

std::shared_ptr<DecodeJob> Texture::MakeJob() {
  auto made = std::make_shared<DecodeJob>();
  made->name = name;
  made->premultiplied = options.premultiplied;
  made->mipmaps = options.mipmaps;
  if (pending) {
    made->given = std::move(*pending);
    pending.reset();
  } else if (read) {
    made->bytes = read();
  } else {
    made->bytes = "!nothing to read";
  }
  made->decodingBytes = DecodingBytes(*made);
  return made;
}

void Texture::Prepare(PictureDecoder& by) {
  if (Prepared()) return;
  job = MakeJob();
  decoder = &by;
  // Listed from now, so that a picture no longer wanted is let go decoded or half uploaded too.
  if (read) by.textures.push_back(this);
  preparedAt = std::chrono::steady_clock::now();
  by.Add(job);
}

void Texture::MakeStorage(int width, int height, int levelCount) {
  glGenTextures(1, &building);
  glBindTexture(GL_TEXTURE_2D, building);
  buildingSize = {width, height};
  buildingLevels = levelCount;
  auto sizes = LevelSizes(width, height, levelCount > 1);
  for (size_t level = 0; level < sizes.size() && static_cast<int>(level) < levelCount; ++level)
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, sizes[level].x, sizes[level].y, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
}

void Texture::UploadBroken(const std::string& error) {
  Log::Error("picture {} cannot be read: {}", name, error);
  if (building) glDeleteTextures(1, &building);
  building = 0;
  uploadedBytes -= bytes;
  bytes = 0;
  MakeStorage(1, 1, 1);
  const uint8_t clear[4] = {0, 0, 0, 0};  // transparent, so a broken picture shows nothing rather than black
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, clear);
}

bool Texture::UploadIfDecoded(std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (handle) return true;
  if (!job) return false;
  if (!building) {
    bool known = false;
    {
      std::lock_guard hold(job->lock);
      known = job->width > 0 || job->done;
    }
    if (!known && !(deadline && WaitForBand(*deadline))) return false;
  }
  return UploadBands(deadline);
}

bool Texture::WaitForBand(std::chrono::steady_clock::time_point deadline) {
  // A job not begun yet may wait behind another picture, whose bands this upload would then not take.
  if (!job->taken) return false;
  std::unique_lock hold(job->lock);
  return job->arrived.wait_until(hold, deadline, [&] { return !job->bands.empty() || job->done; });
}

uint32_t Texture::Handle() {
  if (handle) return handle;
  if (!job) job = MakeJob();
  // Decoded here if the decoder has not begun it, each band uploaded as it comes, else waited for.
  if (!job->taken.exchange(true)) {
    job->bandReady = [this] { UploadBands(std::nullopt); };
    job->Run();
    job->bandReady = nullptr;
  }
  while (!UploadIfDecoded()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  return handle;
}

bool Texture::UploadBands(std::optional<std::chrono::steady_clock::time_point> deadline) {
  // At least one band a call, so that a picture always gets on.
  for (bool first = true;; first = false) {
    if (!first && deadline && std::chrono::steady_clock::now() >= *deadline) return false;
    PixelBand band;
    bool done = false;
    std::string error;
    glm::ivec2 known{0, 0};
    int levelCount = 0;
    {
      std::lock_guard hold(job->lock);
      if (!job->bands.empty()) {
        band = std::move(job->bands.front());
        job->bands.pop_front();
        if (band.level == 0) --job->bandsWaiting;
      }
      done = job->done;
      error = job->error;
      known = {job->width, job->height};
      levelCount = static_cast<int>(LevelSizes(std::max(known.x, 1), std::max(known.y, 1), job->mipmaps).size());
    }
    if (done && !error.empty()) {
      UploadBroken(error);
      break;
    }
    if (!building && known.x > 0) MakeStorage(known.x, known.y, levelCount);
    if (band.rows == 0) {
      if (done) break;
      // Still decoding: the rest of the frame's budget goes to waiting for the next band.
      if (!deadline || !WaitForBand(*deadline)) return false;
      continue;
    }
    glBindTexture(GL_TEXTURE_2D, building);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    auto bandBytes = static_cast<int64_t>(band.rgba.size());
    glm::ivec2 levelSize = LevelSizes(buildingSize.x, buildingSize.y, true)[static_cast<size_t>(band.level)];
    glTexSubImage2D(GL_TEXTURE_2D, band.level, 0, band.firstRow, levelSize.x, band.rows, GL_RGBA, GL_UNSIGNED_BYTE,
                    band.rgba.data());
    bytes += bandBytes;
    uploadedBytes += bandBytes;
    band = PixelBand();  // the driver has its copy
    job->LetGo(bandBytes);
  }
  handle = std::exchange(building, 0);
  size = buildingSize;
  GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, buildingLevels - 1);
  // The nearest of the halves, read bilinearly: as sharp as blending two halves, and half the reads,
  // which a software driver pays on every pixel. The halves still keep a turned card from shimmering.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, buildingLevels > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  job.reset();
  return true;
}

}  // namespace ambrel
