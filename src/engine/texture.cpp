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
  if (handle) Forget();
}

void Texture::Forget() {
  glDeleteTextures(1, &handle);
  handle = 0;
  uploadedBytes -= bytes;
  bytes = 0;
  if (decoder) std::erase(decoder->uploaded, this);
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
  std::lock_guard hold(lock);
  levels = std::move(made);
  error = result.error;
  done = true;
}

PictureDecoder::PictureDecoder() {
  for (int i = 0; i < kThreads; ++i) workers.emplace_back([this] { Work(); });
}

PictureDecoder::~PictureDecoder() {
  for (Texture* t : uploaded) t->decoder = nullptr;
  {
    std::lock_guard hold(lock);
    stopping = true;
  }
  wake.notify_all();
  for (std::thread& worker : workers) worker.join();
}

void PictureDecoder::ForgetWantedBefore(uint64_t frame) {
  std::vector<Texture*> unwanted;
  for (Texture* t : uploaded)
    if (t->wantedIn < frame) unwanted.push_back(t);
  for (Texture* t : unwanted) t->Forget();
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
    {
      std::unique_lock hold(lock);
      wake.wait(hold, [this] { return stopping || !queue.empty(); });
      if (stopping) return;
      next = std::move(queue.front());
      queue.pop_front();
    }
    // A texture let go meanwhile holds the job no more.
    if (next.use_count() > 1 && !next->taken.exchange(true)) next->Run();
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
  if (handle || job) return;
  job = MakeJob();
  decoder = &by;
  preparedAt = std::chrono::steady_clock::now();
  by.Add(job);
}

bool Texture::UploadIfDecoded() {
  if (handle) return true;
  if (!job) return false;
  std::vector<Image> levels;
  std::string error;
  {
    std::lock_guard hold(job->lock);
    if (!job->done) return false;
    levels = std::move(job->levels);
    error = job->error;
  }
  job.reset();
  if (levels.empty()) {
    Log::Error("picture {} cannot be read: {}", name, error);
    levels.push_back(Image(1, 1));  // transparent, so a broken picture shows nothing rather than black
  }
  Upload(levels);
  return true;
}

uint32_t Texture::Handle() {
  if (handle) return handle;
  if (!job) job = MakeJob();
  // Decoded here if the decoder has not begun it, else waited for.
  if (!job->taken.exchange(true)) job->Run();
  while (!UploadIfDecoded()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  return handle;
}

void Texture::Upload(const std::vector<Image>& levels) {
  glGenTextures(1, &handle);
  glBindTexture(GL_TEXTURE_2D, handle);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (size_t level = 0; level < levels.size(); ++level) {
    const Image& image = levels[level];
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba.data());
    bytes += static_cast<int64_t>(image.rgba.size());
  }
  uploadedBytes += bytes;
  if (decoder && read) decoder->uploaded.push_back(this);
  GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()) - 1);
  // The nearest of the halves, read bilinearly: as sharp as blending two halves, and half the reads,
  // which a software driver pays on every pixel. The halves still keep a turned card from shimmering.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levels.size() > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  size = {levels[0].width, levels[0].height};
}

}  // namespace ambrel
