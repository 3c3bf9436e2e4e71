// A GPU texture whose picture is read and decoded only when it is first drawn, so that loading a scene
// or an atlas costs no decoding. Pictures are kept premultiplied: one marked as premultiplied already
// (the content build's atlases) is used as it is, any other is premultiplied once on decoding. A window
// hands the decoding (and the smaller copies) to a PictureDecoder's thread, so that no frame waits for it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/image.h"

namespace ambrel {

class Texture;

// The decoded pixels that a decoder's threads have made and no texture has uploaded yet.
struct HeldPixels {
  std::atomic<int64_t> bytes{0};
};

// One picture's decoding, handed from the main thread to the decoder and back.
struct DecodeJob {
  DecodeJob() = default;
  DecodeJob(const DecodeJob&) = delete;
  DecodeJob& operator=(const DecodeJob&) = delete;
  ~DecodeJob();
  std::string name;
  std::string bytes;  // the PNG, read on the main thread, or an error text starting with "!"
  Image given;        // or the picture itself, decoded already
  bool premultiplied = true;
  bool mipmaps = true;
  std::atomic<bool> taken{false};  // the decoder or the main thread has begun it
  std::mutex lock;
  bool done = false;
  std::vector<Image> levels;  // the picture, then its halves when mipmapped
  // Set by a decoder's thread: the levels are counted there until a texture takes them.
  std::shared_ptr<HeldPixels> held;
  int64_t heldBytes = 0;
  std::string error;
  // Decodes on the calling thread.
  void Run();
};

// Threads that decode pictures in the order asked. Only bytes and pixels cross them: the files are
// read, and the textures made, on the main thread.
class PictureDecoder {
 public:
  // Two: a screen's large pictures decode side by side, and no more than two are held half done.
  static constexpr int kThreads = 2;
  PictureDecoder();
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;
  void Add(std::shared_ptr<DecodeJob> job);
  // Pixels being decoded, and decoded and not yet uploaded, are held to about this much: a thread
  // begins the next picture only when its decoding fits beside them (or nothing else is held), so that
  // a screen's large pictures, decoded faster than a frame's budget uploads them, do not all lie in
  // memory at once. Decoding a picture takes about twice its pixels' bytes.
  static constexpr int64_t kHeldBytes = 24 << 20;
  int64_t HeldBytes() const { return held->bytes; }
  // Whether it has enough in hand: the files of pictures not yet begun, and the decoded pixels not yet
  // uploaded, are kept few by reading the next file only once it has not.
  bool Full();
  // Lets go of every texture it was handed that was not wanted since `frame`, decoded, uploaded or on
  // the way; each is read again when it is next drawn. A picture handed in decoded (not read) is kept.
  void ForgetWantedBefore(uint64_t frame);

 private:
  friend class Texture;
  void Work();
  std::vector<Texture*> textures;  // read from a file and prepared by it, until let go
  std::shared_ptr<HeldPixels> held = std::make_shared<HeldPixels>();
  std::mutex lock;
  std::condition_variable wake;
  std::deque<std::shared_ptr<DecodeJob>> queue;
  bool stopping = false;
  std::vector<std::thread> workers;
};

class Texture {
 public:
  struct Options {
    bool premultiplied = true;  // the picture's colours are premultiplied already
    bool mipmaps = true;
    bool repeat = false;  // wrap coordinates beyond 0..1 (scrolling textures); clamped otherwise
  };

  // `read` gives the PNG's bytes (or an error text starting with "!"); it is called at the first draw.
  static std::unique_ptr<Texture> FromPng(std::string name, std::function<std::string()> read, Options options);
  static std::unique_ptr<Texture> FromFile(const std::string& path, Options options);
  static std::unique_ptr<Texture> FromImage(std::string name, Image image, Options options);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // The GL name, decoding and uploading on first use. A picture that cannot be read logs one error and
  // draws as transparent.
  uint32_t Handle();
  bool Uploaded() const { return handle != 0; }
  // Reads the picture now and hands its decoding to the decoder, once; later calls do nothing.
  void Prepare(PictureDecoder& decoder);
  // Prepared and not yet uploaded.
  bool Decoding() const { return job != nullptr; }
  // Prepared, decoded or uploaded: Prepare would do nothing.
  bool Prepared() const { return handle || building || job; }
  // Uploads a prepared picture whose decoding is done; false while it is still decoding. With a
  // deadline, a large picture goes up in bands of rows until the deadline passes (one band at least),
  // and the rest in later calls; it is uploaded (and drawn) only once its last band is in.
  bool UploadIfDecoded(std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);
  // When Prepare handed it over.
  std::chrono::steady_clock::time_point PreparedAt() const { return preparedAt; }
  // The renderer's frame in which it was last wanted; see PictureDecoder::ForgetWantedBefore.
  uint64_t wantedIn = 0;
  // Known once its full-size level is uploaded; zero before.
  glm::ivec2 Size() const { return size; }
  const std::string& Name() const { return name; }

  // How many pictures have been decoded in this process, for the rule that nothing decodes before drawing.
  static int DecodedCount();
  // The bytes of every texture uploaded and not yet let go, halves included.
  static int64_t UploadedBytes();

 private:
  friend class PictureDecoder;
  Texture(std::string name, Options options) : name(std::move(name)), options(options) {}
  // Sends bands of the decoded levels up to the deadline (all of them without one); true once all are in.
  bool UploadBands(std::optional<std::chrono::steady_clock::time_point> deadline);
  void Forget();
  // Reads the picture, once, into a job for whoever decodes it.
  std::shared_ptr<DecodeJob> MakeJob();

  std::string name;
  Options options;
  std::function<std::string()> read;
  std::unique_ptr<Image> pending;
  std::shared_ptr<DecodeJob> job;
  PictureDecoder* decoder = nullptr;  // the one it was handed to, which lists it until it is let go
  std::chrono::steady_clock::time_point preparedAt;
  uint32_t handle = 0;  // once every level is uploaded
  // A picture going up in bands: its GL name, its decoded levels, and the next band's level and row.
  uint32_t building = 0;
  std::vector<Image> levels;
  // The levels' bytes, counted as held by the decoder that made them until they are uploaded.
  std::shared_ptr<HeldPixels> held;
  int64_t heldBytes = 0;
  void LetGoOfLevels();
  size_t nextLevel = 0;
  int nextRow = 0;
  int64_t bytes = 0;  // uploaded
  glm::ivec2 size{0, 0};
};

}  // namespace ambrel
