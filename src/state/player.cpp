/*
 * Loads or builds the profile and writes it back, one whole file per save. Load settles on a
 * single PlayerState; later changes mark it dirty, and SaveIfDirty or SaveNow turns it into text
 * and queues a background write. The shared Writes record brings the outcome back from the failure
 * callbacks, so a profile whose flags are already clean can still be due. Helpers::FlushFiles is
 * called where the outcome of a write or the order of files on disk matters.
 */
#include "state/player.h"

#include <sys/stat.h>

#include <algorithm>

#include "engine/files.h"
#include "engine/log.h"
#include "state/analytics_sink.h"
#include "state/game_clock.h"
#include "state/game_data.h"
#include "state/helpers.h"
#include "state/installed.h"
#include "state/record_json.h"
#include "state/state_services.h"

namespace ambrel {
namespace {

int WriteTimestamp(const std::string& path) {
  struct stat st{};
  if (stat(path.c_str(), &st) != 0) return 0;
  // A 64-bit time beyond the int range is pinned to its end; a plain cast of 2147483650 would come
  // out negative.
  return static_cast<int>(std::clamp<int64_t>(st.st_mtim.tv_sec, INT32_MIN, INT32_MAX));
}

void ReportWriteFailure(const FileError& error) { StateEnvironment::Instance().ReportWriteFailure(error); }

}  // namespace

std::unique_ptr<PlayerState> GameData::JsonUtilityDeserializeObject(const std::string& text) {
  auto state = std::make_unique<PlayerState>();
  if (auto error = ReadRecord(text, *state)) {
    if (error->isNull) {
      RaportDeserializationProblem(text, nullptr);
    } else {
      std::string failure = error->Describe();
      Log::Warning("Player: the profile text is unusable: {}", failure);
      RaportDeserializationProblem(text, &failure);
    }
    return nullptr;
  }
  return state;
}

Player& Player::Instance() { return Installed<Player>::Get(); }

// The format version is part of the name, here player_v1.json, so raising it makes the load look
// for another file.
Player::Player(const std::string& dataFolder)
    : ProfileFilePath(dataFolder + "/player_v" + std::to_string(PlayerState::currentProfileFormatVersion) + ".json"),
      LastSyncedProfileFilePath(dataFolder + "/player_synced.json"),
      GameSettingsFilePath(dataFolder + "/settings.json") {
  Log::Info("FindMostRecentOfOldProfilesPath");
}

bool Player::Load() { return LoadPlayerState(); }

// A load from the existing profile or from the synced copy leaves the type at None and sends
// nothing.
void Player::ReportLoad() {
  if (loadedProfileType == EProfileType::New) StateAnalytics::PlayerEvent("create");
  if (loadedProfileType == EProfileType::Recovered) StateAnalytics::GameEvent("recovered_profile", "");
}

bool Player::LoadPlayerState() {
  bool hasProfile = Files::Exists(ProfileFilePath);
  bool hasSynced = Files::Exists(LastSyncedProfileFilePath);
  bool hasSettings = Files::Exists(GameSettingsFilePath);
  // Settings alone are proof of an earlier run, so they lead to the recovery below and not to a
  // New profile.
  if (!hasProfile && !hasSynced && !hasSettings) {
    CreateNewState(nullptr);
    loadedProfileType = EProfileType::New;
    return true;
  }

  if (hasProfile) {
    auto text = Files::ReadText(ProfileFilePath);
    // A file that is there but cannot be read is not damage: recovering would overwrite a good profile.
    // One that no save of ours could have left (a pipe, a device, a huge file) is damage.
    if (!text.ok() && !text.error.refused) {
      Log::Error("Player: cannot read {}: {}", ProfileFilePath, text.error.message);
      return false;
    }
    if (!text.ok()) {
      Log::Warning("Player: {} is {}; it is taken as damaged", ProfileFilePath, text.error.message);
    } else if (!text.value->empty()) {
      if (auto profile = GameData::JsonUtilityDeserializeObject(*text.value)) {
        state = std::move(profile);
        SaveToFile();
        return true;
      }
    }
  }

  std::vector<PlayerStateWithTimestamp> candidates;
  if (hasSynced) {
    auto text = Files::ReadText(LastSyncedProfileFilePath);
    if (!text.ok() && !text.error.refused) {
      Log::Error("Player: cannot read {}: {}", LastSyncedProfileFilePath, text.error.message);
      return false;
    }
    if (!text.ok())
      Log::Warning("Player: {} is {}; it is taken as damaged", LastSyncedProfileFilePath, text.error.message);
    else if (auto profile = LoadAndUpgradeProfileFromJson(*text.value))
      candidates.push_back({WriteTimestamp(LastSyncedProfileFilePath), std::move(profile)});
  }
  Log::Info("FindMostRecentOfOldProfiles");
  if (!candidates.empty()) {
    std::sort(candidates.begin(), candidates.end(),
              [](const PlayerStateWithTimestamp& a, const PlayerStateWithTimestamp& b) {
                return a.writeTimestamp > b.writeTimestamp;
              });
    state = std::move(candidates.front().state);
    SaveToFile();
    return true;
  }

  CreateNewState(nullptr);
  loadedProfileType = EProfileType::Recovered;
  settingsResetNeeded = true;
  DeleteLastSyncedProfile();
  return true;
}

void Player::SaveIfDirty() {
  if (!state || (!state->IsDirty() && !writes->failed)) return;
  // While the storage refuses, it is asked again once a second, not in every frame of play.
  double now = GameClock::Instance().DeviceSeconds();
  // After a failed write at 100.0, a frame at 100.4 returns, even with fresh changes, and one at
  // 101.0 writes. If the clock has stepped back, now is below lastWriteAt and the write goes ahead
  // instead of waiting for the old time to come round.
  if (writes->failed && now >= lastWriteAt && now - lastWriteAt < kRetryPauseSeconds) return;
  SaveToFile();
  // SaveToFile has already taken the text from the profile, so the flags can be cleared before the
  // write lands; a failure is remembered in writes->failed, not in them.
  state->MarkAsClean();
}

void Player::SaveNow() {
  if (!state) return;
  if (state->IsDirty() || writes->failed) {
    SaveToFile();
    state->MarkAsClean();
  }
  // Runs even when nothing is due, since an earlier background write may still be under way.
  Helpers::FlushFiles();
}

bool Player::Saved() {
  Helpers::FlushFiles();
  return !writes->failed && !(state && state->IsDirty());
}

// Each write carries the whole profile, so only the newest one's failure leaves the profile unsaved.
void Player::SaveToFile() {
  if (IsDummy || !state) return;
  lastWriteAt = GameClock::Instance().DeviceSeconds();
  uint64_t write = ++writes->asked;
  writes->failed = false;
  // The callback holds its own shared pointer to Writes, so the record stays alive for as long as
  // the callback does.
  Helpers::SafeWriteInBackground(ProfileFilePath, WriteRecord(*state, true),
                                 [writes = writes, write](const FileError& error) {
                                   // Tells a late failure from a current one: if write 4 fails
                                   // after write 5 was asked for, 4 != 5 and the flag stays as it
                                   // is.
                                   if (write == writes->asked) writes->failed = true;
                                   ReportWriteFailure(error);
                                 });
}

std::string Player::SaveToString() const { return state ? WriteRecord(*state, false) : "{}"; }

// Null covers absent text, text that RenderJsonObject rejects and a record that does not parse, so
// the caller needs one check.
std::unique_ptr<PlayerState> Player::LoadAndUpgradeProfileFromJson(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  auto rendered = RenderJsonObject(*text);
  if (!rendered) return nullptr;
  return GameData::JsonUtilityDeserializeObject(*rendered);
}

// Takes over the profile and destroys the old one; references got from StateRef or State before
// this call dangle.
void Player::ReplaceState(std::unique_ptr<PlayerState> profile) {
  state = std::move(profile);
  if (IsDummy) state->SetIsDummy(true);
  SaveToFile();
}

void Player::CreateNewState(const std::string* guid) {
  state = std::make_unique<PlayerState>();
  state->InitNewState(guid);
  SaveToFile();
}

void Player::DeleteLastSyncedProfile() {
  // The profile saved before lands first: a kill in between must not leave an older profile on its own.
  Helpers::FlushFiles();
  if (auto error = Files::Remove(LastSyncedProfileFilePath))
    Log::Warning("Player: cannot delete {}: {}", LastSyncedProfileFilePath, error->message);
}

std::optional<std::string> Player::GetLastSyncedProfileJson() const {
  auto text = Files::ReadText(LastSyncedProfileFilePath);
  if (!text.ok()) return std::nullopt;
  return *text.value;
}

int Player::GetLastSyncedProfileJsonWriteTimestamp() const { return WriteTimestamp(LastSyncedProfileFilePath); }

// Skips InitNewState, so the snapshot id stays empty; with IsDummy set, SaveToFile returns before
// writing.
void Player::CreateDummyPlayer() {
  IsDummy = true;
  state = std::make_unique<PlayerState>();
  state->SetIsDummy(true);
}

}  // namespace ambrel
