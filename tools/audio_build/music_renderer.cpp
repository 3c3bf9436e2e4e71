/*
 * Runs an external converter to turn an ABC tune into a MIDI file, and plays a list of MIDI events
 * through FluidSynth into a stereo buffer. The two halves share no state: AbcToMidi leaves its
 * output on disk, while Render takes a MidiPiece that has already been read. Render fills the
 * sound up to an event's frame before it applies that event, so it relies on the list being sorted
 * by time. Failures come back as text in the error field of each result.
 */
#include "music_renderer.h"

#include <fcntl.h>
#include <fluidsynth.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/files.h"

extern char** environ;

namespace ambrel {
namespace {

// The synthesiser's own mix: a modest room, and a master gain low enough that a full band never
// clips inside it (levelling sets the final loudness).
constexpr double kSynthGain = 0.25;
constexpr double kRoomSize = 0.55;
constexpr double kRoomDamping = 0.45;
constexpr double kRoomWidth = 0.8;
constexpr double kRoomLevel = 0.45;
constexpr int kPolyphony = 512;
constexpr size_t kBlockFrames = 64;

// One deleter serves both handle types through its overloads, so a unique_ptr to either frees it
// with the matching call.
struct SynthDeleter {
  void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
  void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};

void Quiet(int, const char*, void*) {}

}  // namespace

MidiFileResult AbcToMidi(const std::string& abc2midi, const std::string& abcPath, const std::string& workFolder) {
  MidiFileResult result;
  const std::string name = std::filesystem::path(abcPath).stem().string();
  result.midiPath = workFolder + "/" + name + ".mid";
  const std::string logPath = workFolder + "/" + name + ".abc2midi.log";
  // A file left by an earlier run would otherwise pass the existence check at the end and hide a
  // converter that wrote nothing.
  Files::Remove(result.midiPath);

  // Run directly, with no shell between: the paths are passed as they are.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the line above: stderr is copied from a stdout that already points at the log, so
  // both streams land there.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  std::vector<std::string> args = {abc2midi, abcPath, "1", "-o", result.midiPath};
  std::vector<char*> argv;
  // argv only borrows the strings' buffers, so args must stay alive and unchanged until the spawn
  // call returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself instead of setting errno, which is why strerror
  // is given its result.
  int spawned = posix_spawnp(&pid, abc2midi.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    result.error = fmt::format("could not run {}: {}", abc2midi, std::strerror(spawned));
    return result;
  }
  int status = 0;
  // A signal may interrupt the wait before the child has ended; that case alone is tried again.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  std::string log = Files::ReadText(logPath).value.value_or("");
  std::istringstream lines(log);
  std::string errors;
  for (std::string line; std::getline(lines, line);) {
    // A line holding both words counts as an error only.
    if (line.find("Error") != std::string::npos) {
      errors += line + "\n";
    } else if (line.find("Warning") != std::string::npos) {
      result.warnings += line + "\n";
    }
  }
  // A zero exit status is not enough: a line with Error in it or an absent MIDI file also fails
  // the conversion. With no such line to quote, the whole log goes into the message.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !errors.empty() || !Files::Exists(result.midiPath)) {
    result.error = errors.empty() ? fmt::format("abc2midi failed:\n{}", log) : errors;
  }
  return result;
}

MusicRenderer::Result MusicRenderer::Render(const MidiPiece& piece, double tailSeconds) const {
  Result result;
  fluid_set_log_function(FLUID_WARN, Quiet, nullptr);
  fluid_set_log_function(FLUID_INFO, Quiet, nullptr);
  fluid_set_log_function(FLUID_DBG, Quiet, nullptr);
  // Declared before the synthesiser so that it is destroyed after it; FluidSynth needs the
  // settings to outlive the synth made from them.
  std::unique_ptr<fluid_settings_t, SynthDeleter> settings(new_fluid_settings());
  fluid_settings_setnum(settings.get(), "synth.sample-rate", kSampleRate);
  fluid_settings_setnum(settings.get(), "synth.gain", kSynthGain);
  fluid_settings_setint(settings.get(), "synth.polyphony", kPolyphony);
  fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
  fluid_settings_setint(settings.get(), "synth.chorus.active", 1);
  fluid_settings_setnum(settings.get(), "synth.reverb.room-size", kRoomSize);
  fluid_settings_setnum(settings.get(), "synth.reverb.damp", kRoomDamping);
  fluid_settings_setnum(settings.get(), "synth.reverb.width", kRoomWidth);
  fluid_settings_setnum(settings.get(), "synth.reverb.level", kRoomLevel);
  std::unique_ptr<fluid_synth_t, SynthDeleter> synth(new_fluid_synth(settings.get()));
  if (!synth || fluid_synth_sfload(synth.get(), soundfont.c_str(), 1) == FLUID_FAILED) {
    result.error = fmt::format("could not load the soundfont {}", soundfont);
    return result;
  }

  Sound& sound = result.sound;
  // The tail starts from the later of the last event and the bar-rounded end. With endSeconds 3.9,
  // loopSeconds 4 and a tail of 2, this is 6 * 44100 = 264600 frames.
  const size_t total = static_cast<size_t>(
      std::ceil(std::max(piece.endSeconds, piece.loopSeconds) * kSampleRate + tailSeconds * kSampleRate));
  sound.Resize(total);
  std::vector<float> left(kBlockFrames), right(kBlockFrames);
  size_t rendered = 0;
  // Renders on from the current position up to, not including, the given frame. From 0 to 150 it
  // writes blocks of 64, 64 and 22; a frame already reached renders nothing.
  auto renderTo = [&](size_t frame) {
    while (rendered < frame) {
      const size_t n = std::min(kBlockFrames, frame - rendered);
      fluid_synth_write_float(synth.get(), static_cast<int>(n), left.data(), 0, 1, right.data(), 0, 1);
      for (size_t i = 0; i < n; ++i) {
        sound.At(rendered + i, 0) = left[i];
        sound.At(rendered + i, 1) = right[i];
      }
      rendered += n;
    }
  };
  fluid_synth_t* s = synth.get();
  for (const MidiEvent& e : piece.events) {
    // An event at 0.5 s takes effect at frame 22050. Events that share a frame are applied one
    // after another with no sound rendered between them, and the limit keeps writes inside the
    // buffer.
    renderTo(std::min(total, static_cast<size_t>(std::llround(e.seconds * kSampleRate))));
    const int channel = e.status & 0x0f;
    switch (e.status & 0xf0) {
      case 0x80: fluid_synth_noteoff(s, channel, e.data1); break;
      case 0x90:
        // In MIDI a note-on with velocity zero means note-off.
        if (e.data2 == 0) {
          fluid_synth_noteoff(s, channel, e.data1);
        } else {
          fluid_synth_noteon(s, channel, e.data1, e.data2);
        }
        break;
      case 0xa0: fluid_synth_key_pressure(s, channel, e.data1, e.data2); break;
      case 0xb0: fluid_synth_cc(s, channel, e.data1, e.data2); break;
      case 0xc0: fluid_synth_program_change(s, channel, e.data1); break;
      case 0xd0: fluid_synth_channel_pressure(s, channel, e.data1); break;
      // The bend is 14 bits wide with the low seven first: data bytes 0 and 64 give 8192, the
      // centre.
      case 0xe0: fluid_synth_pitch_bend(s, channel, e.data1 | (e.data2 << 7)); break;
      default: break;
    }
  }
  // Nothing is struck from here on; this stretch holds the releases and the reverb.
  renderTo(total);
  return result;
}

}  // namespace ambrel
