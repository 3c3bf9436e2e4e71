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

// The decoded pixels that a decoder's threads have made (or keep room for) and no texture has uploaded
// yet. Its lock and signal are the decoder's too: letting go of bytes wakes a thread held back for room.
struct HeldPixels {
  std::atomic<int64_t> bytes{0};
  std::mutex lock;
  std::condition_variable wake;
  std::atomic<bool> stopping{false};  // the decoder is ending: what its threads are decoding is let go
  void LetGo(int64_t count);
};

// Rows of one level of a picture (0 its full size, then each half), decoded and not yet uploaded.
struct PixelBand {
  int level = 0;
  int firstRow = 0;
  int rows = 0;
  std::vector<uint8_t> rgba;
};

// One picture's decoding, handed from the main thread to the decoder and back. Its full-size rows come
// out in bands as they are decoded and are uploaded as they come, so that the whole picture never lies
// in memory beside the driver's copy: a decoder's thread waits while a few bands wait for the upload.
// Its halves are made from those rows on the way, and come out in bands of their own as they are made.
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
  // Bands that a decoder's thread makes before the upload has taken the first of them.
  static constexpr int kBandsAhead = 2;
  // What decoding it may hold at once (the bands ahead and those being filled), from its size; worked
  // out once, when it is made.
  int64_t decodingBytes = 0;
  std::atomic<bool> taken{false};      // the decoder or the main thread has begun it
  std::atomic<bool> abandoned{false};  // no texture waits for it: the rest is not decoded
  std::mutex lock;
  // Told when a band is handed over and when the job is done, for an upload that waits for them.
  std::condition_variable arrived;
  // Under the lock:
  int width = 0, height = 0;  // once its header is read
  std::deque<PixelBand> bands;
  // The full-size bands in `bands`, read by a decoder's thread as it waits; the halves' bands, made at a
  // third of their pace, go along with them uncounted.
  std::atomic<int> bandsWaiting{0};
  bool done = false;
  std::string error;
  // Set by a decoder's thread: what it made is counted there until a texture uploads it, within the room
  // kept for it first (`reserved`) and beyond that.
  std::shared_ptr<HeldPixels> held;
  int64_t heldBytes = 0;
  int64_t reserved = 0;
  // Decodes on the calling thread. Run by the main thread, it calls this after each band it hands over,
  // so that the bands go up as they come there too.
  std::function<void()> bandReady;
  void Run();
  // A band taken off the job and uploaded: its bytes are no longer held.
  void LetGo(int64_t count);

 private:
  void Count(int64_t count);
};

// Threads that decode pictures in the order asked. Only bytes and pixels cross them: the files are
// read, and the textures made, on the main thread.
class PictureDecoder {
 public:
  // One: a screen's pictures decode one after another, each uploaded as it comes, so that no more than
  // one is held half done beside what is drawn; a second thread, decoding beside it, held more memory
  // than the time it saved was worth.
  static constexpr int kThreads = 1;
  PictureDecoder();
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;
  void Add(std::shared_ptr<DecodeJob> job);
  // Pixels being decoded, and decoded and not yet uploaded, are held to about this much: a thread
  // begins the next picture only when its decoding fits beside them (or nothing else is held), so that
  // a screen's large pictures, decoded faster than a frame's budget uploads them, do not all lie in
  // memory at once. A thread held back is woken as uploads let go of bytes.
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
  std::deque<std::shared_ptr<DecodeJob>> queue;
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
  // and the rest in later calls; it is uploaded (and drawn) only once its last band is in. While the
  // decoder is making it, the bands are waited for up to the deadline.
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
  // Sends the bands decoded so far up to the deadline (all there are without one); true once all are in.
  bool UploadBands(std::optional<std::chrono::steady_clock::time_point> deadline);
  // Waits up to the deadline for the next band of a picture that the decoder has begun, or its end;
  // false when none came.
  bool WaitForBand(std::chrono::steady_clock::time_point deadline);
  // The GL storage of every level, made once the picture's size is known.
  void MakeStorage(int width, int height, int levelCount);
  // A picture that cannot be read draws as transparent.
  void UploadBroken(const std::string& error);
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
  // A picture going up in bands: its GL name, its size and its number of levels.
  uint32_t building = 0;
  glm::ivec2 buildingSize{0, 0};
  int buildingLevels = 0;
  int64_t bytes = 0;  // uploaded
  glm::ivec2 size{0, 0};
};

}  // namespace ambrel
