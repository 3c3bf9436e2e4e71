/*
 * Plays Ogg Vorbis clips through SDL_mixer while keeping playback state that does not depend on
 * it. A clip's length comes from its page headers, so Update can move positions, fades and
 * one-shots on by frame time even with no device. A source made on an open device has its own
 * block of mixer channels, while the single music stream passes between music sources through
 * Audio::streaming. Play, Stop and Pause change the source's state first and then, if it can be
 * heard, the device. Sources and Audio may be destroyed in either order, since each detaches from
 * the other.
 */
#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/files.h"
#include "engine/log.h"

namespace ambrel {

// The mixer is one per process: these say whether an Audio holds it, and which opening it is, so
// that a clip decoded for an earlier device is decoded again for the next.
namespace {
bool deviceTaken = false;
int deviceOpening = 0;

constexpr int kRate = 44100;
constexpr int kBufferFrames = 1024;

// Maps 0 to 1 onto the mixer's 0 to 128: 0.5 gives 64, while 1.5 comes to 192 and is held at 128.
int MixerVolume(float volume) {
  return static_cast<int>(std::clamp(std::lround(volume * MIX_MAX_VOLUME), 0L, static_cast<long>(MIX_MAX_VOLUME)));
}

// The top byte is widened to unsigned first, because shifting it as an int could reach the sign
// bit.
uint32_t LittleEndian32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

uint64_t LittleEndian64(const uint8_t* p) {
  return LittleEndian32(p) | static_cast<uint64_t>(LittleEndian32(p + 4)) << 32;
}

struct OggLayout {
  int rate = 0;
  uint64_t frames = 0;
  std::string error;
};

// Walks the pages of an Ogg stream without decoding it: the first packet names the codec and the
// rate, and the last page's position is the length in frames.
OggLayout ReadOggLayout(const std::vector<uint8_t>& bytes) {
  OggLayout layout;
  constexpr size_t kPageHeader = 27;
  size_t at = 0;
  bool first = true;
  while (at < bytes.size()) {
    const bool magic = bytes.size() - at >= 4 && std::memcmp(&bytes[at], "OggS", 4) == 0;
    if (!magic || bytes.size() - at < kPageHeader) {
      layout.error = first && !magic ? "not an Ogg Vorbis file" : "the file is cut short or damaged";
      return layout;
    }
    const size_t segments = bytes[at + 26];
    if (bytes.size() - at < kPageHeader + segments) {
      layout.error = "the file is cut short or damaged";
      return layout;
    }
    // The table after the header holds one length per segment, and their sum is the page's body:
    // 255, 255 and 40 make 550 bytes.
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += bytes[at + kPageHeader + i];
    const size_t bodyAt = at + kPageHeader + segments;
    if (bytes.size() - bodyAt < body) {
      layout.error = "the file is cut short or damaged";
      return layout;
    }
    if (first) {
      // The identification header: type 1, "vorbis", version, channels, rate.
      if (body < 16 || bytes[bodyAt] != 1 || std::memcmp(&bytes[bodyAt + 1], "vorbis", 6) != 0) {
        layout.error = "an Ogg file, but not of Vorbis sound";
        return layout;
      }
      // The rate follows the type, six letters, four version bytes and one channel byte: 1 + 6 + 4
      // + 1 = 12. A value too big for an int turns negative and is refused below.
      layout.rate = static_cast<int>(LittleEndian32(&bytes[bodyAt + 12]));
      first = false;
    }
    const uint64_t granule = LittleEndian64(&bytes[at + 6]);
    // All bits set marks a page on which no packet ends, so the last known position stands.
    if (granule != ~uint64_t{0}) layout.frames = granule;
    at = bodyAt + body;
  }
  // A zero rate or length must not get through: Seconds divides by the rate, and a looping source
  // takes a remainder by the length.
  if (first) {
    layout.error = "the file is empty";
  } else if (layout.rate <= 0) {
    layout.error = "the sound has no sample rate";
  } else if (layout.frames == 0) {
    layout.error = "the sound holds no samples";
  }
  return layout;
}

}  // namespace

struct MixerChunk {
  Mix_Chunk* chunk = nullptr;
  int opening = 0;
  ~MixerChunk() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

struct MixerStream {
  Mix_Music* music = nullptr;
  ~MixerStream() {
    if (music) Mix_FreeMusic(music);
  }
};

AudioClip::Result AudioClip::FromBytes(std::string name, std::vector<uint8_t> bytes) {
  Result result;
  OggLayout layout = ReadOggLayout(bytes);
  if (!layout.error.empty()) {
    result.error = fmt::format("{}: {}", name, layout.error);
    return result;
  }
  result.clip = std::make_shared<AudioClip>(std::move(name), std::move(bytes), layout.rate, layout.frames);
  return result;
}

AudioClip::Result AudioClip::FromFile(const std::string& path) {
  auto bytes = Files::ReadBytes(path);
  if (!bytes.ok()) return {nullptr, fmt::format("{}: {}", path, bytes.error.message)};
  return FromBytes(std::filesystem::path(path).stem().string(), std::move(*bytes.value));
}

AudioClip::AudioClip(std::string name, std::vector<uint8_t> bytes, int rate, uint64_t frames)
    : name(std::move(name)), bytes(std::move(bytes)), rate(rate), frames(frames) {}

AudioClip::~AudioClip() = default;

// Samples are decoded to the open device's format, so a chunk from an earlier opening is dropped
// and made again. A failure is remembered, and later calls return none without another try. Needs
// an open device; both callers check Heard first.
MixerChunk* AudioClip::Chunk() const {
  if (chunk && chunk->opening == deviceOpening) return chunk.get();
  chunk.reset();
  if (decodeFailed) return nullptr;
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  Mix_Chunk* decoded = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
  if (!decoded) {
    Log::Warning("Audio: {} could not be decoded: {}", name, Mix_GetError());
    decodeFailed = true;
    return nullptr;
  }
  chunk = std::make_unique<MixerChunk>();
  chunk->chunk = decoded;
  chunk->opening = deviceOpening;
  return chunk.get();
}

AudioSource::AudioSource(Key, Audio* audio, Kind kind, int firstChannel)
    : audio(audio), kind(kind), firstChannel(firstChannel) {}

AudioSource::~AudioSource() {
  if (audio) audio->Forget(this);
}

bool AudioSource::Heard() const { return audio && audio->open && firstChannel >= 0; }

// The stream reads from the old clip's bytes while it plays, so it has to go before the clip is
// released.
void AudioSource::SetClip(ClipRef newClip) {
  Stop();
  ReleaseStream();
  clip = std::move(newClip);
}

void AudioSource::SetVolume(float newVolume) {
  volume = newVolume;
  ApplyVolume();
}

void AudioSource::ApplyVolume() {
  if (!Heard()) return;
  // The music volume is one setting for the whole mixer, so only the source that holds the stream
  // may touch it.
  if (kind == Kind::Music) {
    if (stream && audio->streaming == this) Mix_VolumeMusic(MixerVolume(volume));
  } else {
    Mix_Volume(firstChannel, MixerVolume(volume));
  }
  for (const OneShot& shot : oneShots) {
    if (shot.channel >= 0) Mix_Volume(shot.channel, MixerVolume(volume * shot.scale));
  }
}

void AudioSource::Play() {
  if (!clip) return;
  if (kind == Kind::Music && audio) audio->TakeStream(this);
  state = State::Playing;
  position = 0;
  StartOnDevice();
}

void AudioSource::StartOnDevice() {
  if (!Heard()) return;
  if (kind == Kind::Music) {
    if (!stream) {
      SDL_RWops* source = SDL_RWFromConstMem(clip->Bytes().data(), static_cast<int>(clip->Bytes().size()));
      Mix_Music* music = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
      if (!music) {
        Log::Warning("Audio: {} could not be streamed: {}", clip->Name(), Mix_GetError());
        return;
      }
      stream = std::make_unique<MixerStream>();
      stream->music = music;
    }
    Mix_VolumeMusic(MixerVolume(volume));
    // Music counts plays and channels count repeats, so once is 1 here and 0 for the voice below;
    // -1 loops either until halted.
    if (Mix_PlayMusic(stream->music, loop ? -1 : 1) != 0) {
      Log::Warning("Audio: {} could not be played: {}", clip->Name(), Mix_GetError());
    }
  } else if (MixerChunk* chunk = clip->Chunk()) {
    Mix_Volume(firstChannel, MixerVolume(volume));
    Mix_PlayChannel(firstChannel, chunk->chunk, loop ? -1 : 0);
  }
}

void AudioSource::Stop() {
  if (state == State::Stopped) return;
  state = State::Stopped;
  position = 0;
  // Wrapped because the halt functions return a value, which OnDevice's pointer types do not
  // allow; the pause and resume functions fit as they are. One-shots play on.
  OnDevice([] { Mix_HaltMusic(); }, [](int voice) { Mix_HaltChannel(voice); });
}

void AudioSource::Pause() {
  if (state != State::Playing) return;
  state = State::Paused;
  OnDevice(Mix_PauseMusic, Mix_Pause);
}

void AudioSource::UnPause() {
  if (state != State::Paused) return;
  state = State::Playing;
  OnDevice(Mix_ResumeMusic, Mix_Resume);
}

void AudioSource::OnDevice(void (*stream)(), void (*voice)(int)) {
  if (!Heard()) return;
  if (kind == Kind::Effects) {
    voice(firstChannel);
  } else if (this->stream && audio->streaming == this) {
    stream();
  }
}

void AudioSource::PlayOneShot(const ClipRef& oneShot, float volumeScale) {
  if (!oneShot) return;
  // Recorded even when no voice is free: the shot is then counted and timed but not heard.
  OneShot shot{oneShot, oneShot->Seconds(), -1, volumeScale};
  if (Heard()) {
    // The first voice belongs to the source's own clip; a one-shot takes any other that is quiet.
    for (int channel = firstChannel + 1; channel < firstChannel + Audio::kVoicesPerSource; ++channel) {
      if (Mix_Playing(channel)) continue;
      if (MixerChunk* chunk = oneShot->Chunk()) {
        Mix_Volume(channel, MixerVolume(volume * volumeScale));
        if (Mix_PlayChannel(channel, chunk->chunk, 0) == channel) shot.channel = channel;
      }
      break;
    }
  }
  oneShots.push_back(std::move(shot));
}

void AudioSource::FadeVolume(float to, double seconds, FadeEnd end) {
  fade = Fade{true, volume, to, seconds, 0.0, end};
  // A fade of zero seconds finishes at once here instead of at the next Update.
  Advance(0);
}

void AudioSource::Advance(double seconds) {
  // The fade comes first, so one that ends in Pause or Stop also keeps the position from moving in
  // this step. When fading from 1 to 0 over 2 seconds, 0.5 elapsed gives t = 0.25 and volume 0.75.
  if (fade.has) {
    fade.elapsed += seconds;
    if (fade.elapsed >= fade.seconds) {
      fade.has = false;
      SetVolume(fade.to);
      if (fade.end == FadeEnd::Pause) Pause();
      if (fade.end == FadeEnd::Stop) Stop();
    } else {
      const double t = fade.elapsed / fade.seconds;
      SetVolume(static_cast<float>(fade.from + t * (fade.to - fade.from)));
    }
  }
  if (state == State::Playing && clip) {
    position += seconds;
    if (position >= clip->Seconds()) {
      if (loop) {
        // A remainder rather than one subtraction, for steps longer than the clip: 5 seconds into
        // a 2 second clip becomes 1.
        position = std::fmod(position, clip->Seconds());
      } else {
        state = State::Stopped;
        position = 0;
      }
    }
  }
  for (OneShot& shot : oneShots) shot.left -= seconds;
  std::erase_if(oneShots, [](const OneShot& shot) { return shot.left <= 0; });
}

void AudioSource::ReleaseStream() {
  if (audio && audio->streaming == this) {
    if (stream) Mix_HaltMusic();
    audio->streaming = nullptr;
  }
  stream.reset();
}

Audio::Audio(Output output) {
  if (output == Output::Silent) return;
  if (deviceTaken) {
    Log::Warning("Audio: the sound device is already in use; this run is silent");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning("Audio: no sound device ({}); the game runs silent", SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudioDevice(kRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE) != 0) {
    Log::Warning("Audio: the sound device could not be opened ({}); the game runs silent", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(0);
  open = true;
  deviceTaken = true;
  ++deviceOpening;
}

// Streams are freed while the mixer is still open, and each source loses its pointer so that its
// destructor will not call Forget. A silent Audio returns before the shutdown, leaving alone a
// device that another one holds.
Audio::~Audio() {
  for (AudioSource* source : sources) {
    source->ReleaseStream();
    source->audio = nullptr;
  }
  if (!open) return;
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  deviceTaken = false;
}

std::unique_ptr<AudioSource> Audio::CreateSource(AudioSource::Kind kind) {
  int first = -1;
  if (open) {
    if (!freeBlocks.empty()) {
      first = freeBlocks.back();
      freeBlocks.pop_back();
    } else {
      // Blocks lie end to end: the first source gets channels 0 to 15, the second 16 to 31. A
      // returned block is used again before the mixer is grown.
      first = channels;
      channels += kVoicesPerSource;
      Mix_AllocateChannels(channels);
    }
  }
  auto source = std::make_unique<AudioSource>(AudioSource::Key{}, this, kind, first);
  sources.push_back(source.get());
  return source;
}

void Audio::Update(double seconds) {
  for (AudioSource* source : sources) source->Advance(seconds);
}

// Runs from the source's destructor body, while its members still exist. The voices are halted
// before the block is offered again, so a new owner starts quiet.
void Audio::Forget(AudioSource* source) {
  source->ReleaseStream();
  if (open && source->firstChannel >= 0) {
    for (int channel = 0; channel < kVoicesPerSource; ++channel) Mix_HaltChannel(source->firstChannel + channel);
    freeBlocks.push_back(source->firstChannel);
  }
  std::erase(sources, source);
}

// Also runs without a device, so starting a second track stops the first in a silent run too. A
// source that replays its own clip keeps its loaded stream.
void Audio::TakeStream(AudioSource* source) {
  if (streaming && streaming != source) {
    AudioSource* previous = streaming;
    previous->state = AudioSource::State::Stopped;
    previous->position = 0;
    previous->ReleaseStream();
  }
  streaming = source;
}

}  // namespace ambrel
