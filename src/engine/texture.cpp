#include "engine/texture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <atomic>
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
  job.reset();
  LetGoOfLevels();
  uploadedBytes -= bytes;
  bytes = 0;
  if (decoder) std::erase(decoder->textures, this);
  decoder = nullptr;
}

namespace {

// Each pixel of the half is the mean of the four below it (premultiplied, so the mean is right at the
// edges of shapes); an odd last row or column is left out, as the halves are sized down.
Image Half(const Image& from) {
  Image half(std::max(1, from.width / 2), std::max(1, from.height / 2));
  for (int y = 0; y < half.height; ++y)
    for (int x = 0; x < half.width; ++x) {
      int x0 = std::min(2 * x, from.width - 1), x1 = std::min(2 * x + 1, from.width - 1);
      int y0 = std::min(2 * y, from.height - 1), y1 = std::min(2 * y + 1, from.height - 1);
      const uint8_t *a = from.Pixel(x0, y0), *b = from.Pixel(x1, y0), *c = from.Pixel(x0, y1), *d = from.Pixel(x1, y1);
      uint8_t* out = half.Pixel(x, y);
      for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
    }
  return half;
}

}  // namespace

void DecodeJob::Run() {
  ImageResult result;
  bool fromPng = given.Empty();
  if (!fromPng)
    result.image = std::move(given);
  else
    result = bytes.starts_with("!") ? ImageResult{std::nullopt, bytes.substr(1)} : DecodePng(bytes);
  std::string().swap(bytes);
  std::vector<Image> made;
  if (result.image) {
    if (fromPng) ++decoded;
    made.push_back(std::move(*result.image));
    if (!premultiplied) Premultiply(made.back());
    while (mipmaps && (made.back().width > 1 || made.back().height > 1)) made.push_back(Half(made.back()));
  }
  int64_t madeBytes = 0;
  for (const Image& level : made) madeBytes += static_cast<int64_t>(level.rgba.size());
  std::lock_guard hold(lock);
  levels = std::move(made);
  if (held) {
    heldBytes = madeBytes;
    held->bytes += madeBytes;
  }
  error = result.error;
  done = true;
}

DecodeJob::~DecodeJob() {
  if (held) held->bytes -= heldBytes;
}

namespace {

// What decoding the job's PNG takes at its height, from the size in its header: the inflated rows and
// the pixels made from them.
int64_t DecodingBytes(const DecodeJob& job) {
  const std::string& png = job.bytes;
  if (png.size() < 24 || png.compare(12, 4, "IHDR") != 0) return 0;
  auto word = [&](size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(png[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(png[at + 2])) << 8) | static_cast<uint8_t>(png[at + 3]);
  };
  return 2 * int64_t{4} * std::min<uint32_t>(word(16), 1 << 14) * std::min<uint32_t>(word(20), 1 << 14);
}

}  // namespace

PictureDecoder::PictureDecoder() {
  for (int i = 0; i < kThreads; ++i) workers.emplace_back([this] { Work(); });
}

PictureDecoder::~PictureDecoder() {
  for (Texture* t : textures) t->decoder = nullptr;
  {
    std::lock_guard hold(lock);
    stopping = true;
  }
  wake.notify_all();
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
  std::lock_guard hold(lock);
  return static_cast<int>(queue.size()) >= kThreads;
}

void PictureDecoder::Add(std::shared_ptr<DecodeJob> job) {
  {
    std::lock_guard hold(lock);
    queue.push_back(std::move(job));
  }
  wake.notify_one();
}

void PictureDecoder::Work() {
  while (true) {
    std::shared_ptr<DecodeJob> next;
    int64_t decoding = 0;
    {
      std::unique_lock hold(lock);
      // Uploads let go of held pixels on the main thread without a word: held back, a thread looks again
      // shortly.
      auto fits = [&] {
        int64_t now = held->bytes;
        return now <= 0 || now + DecodingBytes(*queue.front()) <= kHeldBytes;
      };
      while (!stopping && (queue.empty() || !fits())) {
        if (queue.empty())
          wake.wait(hold);
        else
          wake.wait_for(hold, std::chrono::milliseconds(1));
      }
      if (stopping) return;
      next = std::move(queue.front());
      queue.pop_front();
      decoding = DecodingBytes(*next);
      held->bytes += decoding;
    }
    // A texture let go meanwhile holds the job no more.
    if (next.use_count() > 1 && !next->taken.exchange(true)) {
      next->held = held;
      next->Run();
    }
    held->bytes -= decoding;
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

bool Texture::UploadIfDecoded(std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (handle) return true;
  if (building) return UploadBands(deadline);
  if (!job) return false;
  std::string error;
  {
    std::lock_guard hold(job->lock);
    if (!job->done) return false;
    levels = std::move(job->levels);
    error = job->error;
    held = std::move(job->held);
    heldBytes = std::exchange(job->heldBytes, 0);
  }
  job.reset();
  if (levels.empty()) {
    Log::Error("picture {} cannot be read: {}", name, error);
    levels.push_back(Image(1, 1));  // transparent, so a broken picture shows nothing rather than black
  }
  glGenTextures(1, &building);
  glBindTexture(GL_TEXTURE_2D, building);
  for (size_t level = 0; level < levels.size(); ++level)
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, levels[level].width, levels[level].height, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  return UploadBands(deadline);
}
uint32_t Texture::Handle() {
  if (handle) return handle;
  if (!job) job = MakeJob();
  // Decoded here if the decoder has not begun it, else waited for.
  if (!job->taken.exchange(true)) job->Run();
  while (!UploadIfDecoded()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  return handle;
}

namespace {
// A band's size: small enough that a frame's budget is kept to within a band, large enough that the
// driver's cost for each call does not add up.
constexpr int64_t kBandBytes = 1 << 20;
}  // namespace

bool Texture::UploadBands(std::optional<std::chrono::steady_clock::time_point> deadline) {
  glBindTexture(GL_TEXTURE_2D, building);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // At least one band a call, so that a picture always gets on.
  for (bool first = true; nextLevel < levels.size(); first = false) {
    if (!first && deadline && std::chrono::steady_clock::now() >= *deadline) return false;
    const Image& image = levels[nextLevel];
    int rowBytes = image.width * 4;
    int rows = std::clamp(static_cast<int>(kBandBytes / std::max(rowBytes, 1)), 1, image.height - nextRow);
    glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(nextLevel), 0, nextRow, image.width, rows, GL_RGBA,
                    GL_UNSIGNED_BYTE, image.rgba.data() + static_cast<size_t>(nextRow) * rowBytes);
    nextRow += rows;
    if (nextRow >= image.height) {
      bytes += static_cast<int64_t>(image.rgba.size());
      uploadedBytes += static_cast<int64_t>(image.rgba.size());
      if (nextLevel == 0) size = {image.width, image.height};
      levels[nextLevel] = Image();  // the driver has its copy
      ++nextLevel;
      nextRow = 0;
    }
  }
  handle = std::exchange(building, 0);
  GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
  // The nearest of the halves, read bilinearly: as sharp as blending two halves, and half the reads,
  // which a software driver pays on every pixel. The halves still keep a turned card from shimmering.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levels.size() > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  LetGoOfLevels();
  return true;
}

void Texture::LetGoOfLevels() {
  std::vector<Image>().swap(levels);
  nextLevel = 0;
  nextRow = 0;
  if (held) held->bytes -= std::exchange(heldBytes, 0);
  held.reset();
}

}  // namespace ambrel
