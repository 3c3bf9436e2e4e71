// The owner of the profile for the run: finds it on the device and loads it, recovers it from the copy the
// server last accepted, or creates a new one; then writes the whole profile after any frame that changed it.
// A write that failed stays due and is tried again, at most once a second, until one lands. It knows the
// paths of the profile, the last-synced copy and the device settings.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "state/player_state.h"

namespace ambrel {

enum class EProfileType { None = 0, New = 1, Recovered = 2 };

class Player {
 public:
  // Builds the paths under the data folder; Load finds the profile.
  explicit Player(const std::string& dataFolder);

  static Player& Instance();
  static PlayerState& State() { return Instance().StateRef(); }

  // Loads, recovers or creates the profile. False when a file could not be read from the device: then
  // nothing was written or deleted, and the start should fail rather than overwrite a good profile.
  bool Load();
  EProfileType LoadedProfileType() const { return loadedProfileType; }
  // The recovery found no usable copy: the device settings must go back to their defaults with the profile.
  bool SettingsResetNeeded() const { return settingsResetNeeded; }
  // The analytics of how this run's profile came about, sent once the sink can take them.
  void ReportLoad();

  PlayerState& StateRef() { return *state; }
  bool HasState() const { return state != nullptr; }
  // After every frame: writes a changed profile, or one whose last write failed (at most once a second).
  void SaveIfDirty();
  void SaveToFile();
  // Writes what is due now, without the pause, and waits until it has landed or failed: at quit and when
  // the game goes to the background.
  void SaveNow();
  // Every change so far is on the disk: nothing waits to be written and the last write did not fail.
  // Waits for the writes in the background first.
  bool Saved();
  std::string SaveToString() const;
  static std::unique_ptr<PlayerState> LoadAndUpgradeProfileFromJson(const std::optional<std::string>& text);
  void ReplaceState(std::unique_ptr<PlayerState> profile);
  void CreateNewState(const std::string* guid);
  void DeleteLastSyncedProfile();
  std::optional<std::string> GetLastSyncedProfileJson() const;
  int GetLastSyncedProfileJsonWriteTimestamp() const;
  // The level analyzer's throw-away profile: never written, every tutorial completed, for the rest of the run.
  void CreateDummyPlayer();
  void ApplyHotFixes(PlayerState&) {}

  bool IsDummy = false;
  std::string ProfileFilePath;
  std::string LastSyncedProfileFilePath;
  std::optional<std::string> MostRecentOldProfileFilePath;
  std::string GameSettingsFilePath;

 private:
  // A copy that the recovery may take, with the time its file was written.
  struct PlayerStateWithTimestamp {
    int writeTimestamp;
    std::unique_ptr<PlayerState> state;
  };
  bool LoadPlayerState();
  // Whether the newest write failed; shared with the failure callbacks, which may come after a new profile.
  struct Writes {
    uint64_t asked = 0;
    bool failed = false;
  };
  static constexpr double kRetryPauseSeconds = 1;
  std::unique_ptr<PlayerState> state;
  std::shared_ptr<Writes> writes = std::make_shared<Writes>();
  double lastWriteAt = -1e18;
  EProfileType loadedProfileType = EProfileType::None;
  bool settingsResetNeeded = false;
};

}  // namespace ambrel
