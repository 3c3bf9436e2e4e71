// The game's sound: clips read from the shipped Ogg Vorbis files, and sources that play them, as a
// streamed track (music) or as mixed voices (effects, ambience). Each source keeps its own state and
// moves it on with the frame's time, so a run with no sound device (headless, a machine without one)
// behaves exactly like one with: the device only makes it heard.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ambrel {

struct MixerChunk;
struct MixerStream;

// One sound as shipped, held in memory and shared by whoever plays it. It is decoded for the mixer
// the first time it sounds, so a silent run decodes nothing.
class AudioClip {
 public:
  struct Result {
    std::shared_ptr<const AudioClip> clip;
    std::string error;  // "NAME: what is wrong", when clip is empty
  };
  // The bytes of an Ogg Vorbis file; anything else is an error, never a crash.
  static Result FromBytes(std::string name, std::vector<uint8_t> bytes);
  // The clip's name is the file's name without folder and extension.
  static Result FromFile(const std::string& path);

  AudioClip(std::string name, std::vector<uint8_t> bytes, int rate, uint64_t frames);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Name() const { return name; }
  double Seconds() const { return static_cast<double>(frames) / rate; }
  const std::vector<uint8_t>& Bytes() const { return bytes; }

  // The clip decoded for the open device, or none when it cannot be (logged once).
  MixerChunk* Chunk() const;

 private:
  std::string name;
  std::vector<uint8_t> bytes;
  int rate;
  uint64_t frames;
  mutable std::unique_ptr<MixerChunk> chunk;
  mutable bool decodeFailed = false;
};

using ClipRef = std::shared_ptr<const AudioClip>;

class Audio;

// What a source does when a volume fade reaches its end.
enum class FadeEnd { Keep, Pause, Stop };

// A place that sounds come from: its own clip, played from the start and perhaps looped, and any
// number of one-shot effects laid over each other. Its volume scales all of them at once, those
// already sounding too. A music source streams its clip; only one track streams at a time, so
// playing a second music source stops the first.
class AudioSource {
 public:
  enum class Kind { Music, Effects };
  // Only Audio makes sources (CreateSource).
  class Key {
    friend class Audio;
    Key() = default;
  };
  AudioSource(Key, Audio* audio, Kind kind, int firstChannel);
  ~AudioSource();
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  Kind GetKind() const { return kind; }

  // Stops what the source played of its old clip.
  void SetClip(ClipRef clip);
  const ClipRef& Clip() const { return clip; }
  void SetLoop(bool on) { loop = on; }
  bool Loop() const { return loop; }

  // Values above 1 pass through and are limited only by the mixer.
  void SetVolume(float volume);
  float Volume() const { return volume; }

  // Plays the clip from its start; nothing without a clip.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Started and neither stopped, paused nor run to its end.
  bool IsPlaying() const { return state == State::Playing; }
  bool IsPaused() const { return state == State::Paused; }
  double Position() const { return position; }  // seconds into the clip

  // Sounds the clip once over whatever plays, at the source's volume times the scale.
  void PlayOneShot(const ClipRef& oneShot, float volumeScale = 1.0f);
  size_t OneShotsSounding() const { return oneShots.size(); }

  // Moves the volume to `to` over `seconds` of frame time, and ends by writing `to` exactly, however
  // long the last frame was. A new fade replaces a running one.
  void FadeVolume(float to, double seconds, FadeEnd end = FadeEnd::Keep);
  bool IsFading() const { return fade.has; }

 private:
  friend class Audio;
  enum class State { Stopped, Playing, Paused };
  struct OneShot {
    ClipRef clip;
    double left;  // seconds
    int channel;  // -1 when the device has none for it
    float scale;
  };
  struct Fade {
    bool has = false;
    float from = 0, to = 0;
    double seconds = 0, elapsed = 0;
    FadeEnd end = FadeEnd::Keep;
  };

  bool Heard() const;
  void Advance(double seconds);
  void ApplyVolume();
  void StartOnDevice();
  void ReleaseStream();
  // Passes a change of state on to the device: to the stream for music, to the own voice otherwise.
  void OnDevice(void (*stream)(), void (*voice)(int));

  Audio* audio;  // none once the output has gone
  Kind kind;
  int firstChannel;  // this source's voices on the device, or -1 without one
  ClipRef clip;
  bool loop = false;
  float volume = 1.0f;
  State state = State::Stopped;
  double position = 0;
  std::vector<OneShot> oneShots;
  Fade fade;
  std::unique_ptr<MixerStream> stream;  // the device's track of this source's clip, while it has one
};

// The sound output of the run. Made once by the application and kept until the end. A source that
// outlives it goes on keeping its state, unheard.
class Audio {
 public:
  enum class Output { Device, Silent };
  // With Device, opens the default sound device; when there is none, or another Audio holds it, the
  // run goes on silent and says so in the log.
  explicit Audio(Output output = Output::Device);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  bool Audible() const { return open; }

  std::unique_ptr<AudioSource> CreateSource(AudioSource::Kind kind);

  // Once a frame, with the frame's time: fades and playback positions move on.
  void Update(double seconds);

  static constexpr int kVoicesPerSource = 16;

 private:
  friend class AudioSource;
  void Forget(AudioSource* source);
  void TakeStream(AudioSource* source);

  bool open = false;
  std::vector<AudioSource*> sources;
  std::vector<int> freeBlocks;  // first channels of blocks that a destroyed source gave back
  int channels = 0;
  AudioSource* streaming = nullptr;
};

}  // namespace ambrel
