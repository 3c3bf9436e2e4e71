#include "services/player_sync.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/files.h"
#include "engine/log.h"
#include "state/helpers.h"
#include "state/installed.h"
#include "state/player.h"

namespace ambrel {
namespace {

const char* kRetryLog = "ProfileSync: connection error while uploading profile. Waiting and retrying...";

Player& ThePlayer() { return Player::Instance(); }

}  // namespace

// One sync: the ids it uploads under and the base that a merge takes.
struct PlayerSync::Round {
  std::string snapshotId;
  std::string snapshot;  // the text last uploaded
  // The copy that both sides last agreed on. Once a server copy was merged in or adopted, it is that
  // copy: merging against an older base would count the other device's gains a second time.
  std::unique_ptr<PlayerState> base;
  bool baseRead = false;
  int conflicts = 0;
};

PlayerSync::PlayerSync(Http& http, std::string serverBaseUrl) : http(http), api(http, std::move(serverBaseUrl)) {}

// An answer that arrives after the end of the run has no one to go to.
PlayerSync::~PlayerSync() {
  for (HttpCallId id : {uploadCall, authCall, deleteCall})
    if (id) http.Cancel(id);
}

PlayerSync* PlayerSync::Find() { return Installed<PlayerSync>::Find(); }

void PlayerSync::SyncNow() {
  // A throw-away profile (the analyzer's) is never uploaded, nor written over the last synced copy.
  if (isSyncing || ThePlayer().IsDummy) return;
  // What the server is given has landed here first: a kill now never leaves the device behind it, and
  // the profile holds every copy that this device uploads.
  ThePlayer().SaveNow();
  isSyncing = true;
  syncResult = ESyncResult::None;
  PlayerState& profile = Player::State();
  std::string baseId = profile.SyncSnapshotId();
  round = std::make_unique<Round>();
  round->snapshotId = Helpers::NewGuid();
  if (!RememberUpload(round->snapshotId)) {
    Log::Error("ProfileSync: the upload cannot be noted on the device, aborting");
    return EndSync(ESyncResult::Error);
  }
  // The snapshot carries its own id inside, while the profile keeps the base until the server takes it.
  profile.SetSyncSnapshotId(round->snapshotId);
  round->snapshot = ThePlayer().SaveToString();
  profile.SetSyncSnapshotId(baseId);
  Upload(std::move(baseId), round->snapshotId, round->snapshot);
}

void PlayerSync::Upload(std::string baseId, std::string snapshotId, std::string snapshot) {
  Log::Info("ProfileSync: uploading snapshot {}, base: {}", snapshotId, baseId);
  // An earlier round's answer must never be read as this one's.
  remoteSnapshotId.clear();
  remoteSnapshot.clear();
  buildTooOld = conflictDetected = forceRemoteState = false;
  std::string body = StandardApiRequestData().ToJson(
      {{"base_snapshot_uuid", baseId}, {"snapshot_uuid", snapshotId}, {"profile", snapshot}});
  uploadCall = api.Put("set_player_profile", body, kRequestTimeout,
                       [this](bool ok, const std::string& text) { Uploaded(ok, text); });
}

void PlayerSync::Uploaded(bool ok, const std::string& text) {
  uploadCall = 0;
  if (!ok) {
    Log::Info(kRetryLog);
    WaitThen([this] { AfterUpload(); });
    return;
  }
  auto answer = ApiAnswer::Read(text);
  if (!answer) return AfterUpload();
  std::string status = answer->Text("status");
  std::string code = answer->Text("error_code");
  std::string errorText = answer->Text("error_text");
  if (status == "ok") {
    Log::Info("ProfileSync: snapshot uploading OK.");
    remoteSnapshotId = round->snapshotId;
    Player::State().SetSyncSnapshotId(round->snapshotId);
  } else if (status == "conflict") {
    conflictDetected = true;
    remoteSnapshotId = answer->Text("snapshot_uuid");
    remoteSnapshot = answer->Text("profile");
    forceRemoteState = answer->Text("force_on_sync") == "true";
    Log::Info("ProfileSync: snapshot uploading status: '{}', error code: '{}' ({})", status, code, errorText);
  } else {
    buildTooOld = code == "build_too_old";
    Log::Info("ProfileSync: snapshot upload problem. Status: '{}', error code: '{}' ({})", status, code, errorText);
    if (code == "profile_deleted" && onProfileDeleted) onProfileDeleted();
  }
  AfterUpload();
}

void PlayerSync::AfterUpload() {
  if (!conflictDetected) {
    if (!remoteSnapshotId.empty()) {
      Helpers::SafeWriteAllText(ThePlayer().LastSyncedProfileFilePath, round->snapshot);
      Log::Info("ProfileSync: success!");
      return EndSync(ESyncResult::Success);
    }
    if (buildTooOld) {
      Log::Info("ProfileSync: build too old, profile already synced with a higher version, aborting");
      return EndSync(ESyncResult::BuildTooOld);
    }
    Log::Info("ProfileSync: error while uploading profile snapshot, aborting");
    return EndSync(ESyncResult::Error);
  }

  Log::Info("ProfileSync: snapshot conflict, merge needed! Server id: {}", remoteSnapshotId);
  if (++round->conflicts > kMaxConflictRounds) {
    Log::Warning("ProfileSync: still in conflict after {} merges, aborting", kMaxConflictRounds);
    return EndSync(ESyncResult::Error);
  }
  auto remote = Player::LoadAndUpgradeProfileFromJson(remoteSnapshot);
  if (!remote) {
    // Nothing to merge with: the profile and the synced copy stay as they are.
    Log::Warning("ProfileSync: the server's copy cannot be read, aborting");
    return EndSync(ESyncResult::Error);
  }
  auto own = OwnUploads();
  if (std::find(own.begin(), own.end(), remoteSnapshotId) != own.end()) {
    // An upload of ours whose answer was lost: everything in it is in the profile already, which only
    // builds on it from now on.
    Log::Info("ProfileSync: conflict with this device's own upload; taken as the base");
  } else if (forceRemoteState) {
    Log::Info("ProfileSync: conflict; FORCING REMOTE STATE");
    ThePlayer().ReplaceState(std::move(remote));
  } else {
    if (!round->baseRead) {
      round->baseRead = true;
      if (auto synced = ThePlayer().GetLastSyncedProfileJson()) {
        Log::Info("ProfileSync: found previously synced state base");
        round->base = Player::LoadAndUpgradeProfileFromJson(synced);
      }
    }
    Player::State().MergeWith(*remote, round->base.get());
  }
  // The server's copy is now part of the profile: it is the base of the next round and of the next sync.
  round->base = Player::LoadAndUpgradeProfileFromJson(remoteSnapshot);
  round->baseRead = true;
  // The merged profile lands before its new base: a kill in between must not leave the old profile
  // beside the server's copy, which the next merge would take for a base that it already holds.
  ThePlayer().SaveNow();
  if (!ThePlayer().Saved()) {
    Log::Warning("ProfileSync: the merged profile could not be saved, aborting");
    return EndSync(ESyncResult::Error);
  }
  Helpers::SafeWriteAllText(ThePlayer().LastSyncedProfileFilePath, remoteSnapshot);

  Log::Info("ProfileSync: conflict; resolved, reuploading to server");
  round->snapshot = ThePlayer().SaveToString();
  Upload(remoteSnapshotId, round->snapshotId, round->snapshot);
}

void PlayerSync::EndSync(ESyncResult result) {
  syncResult = result;
  round.reset();
  isSyncing = false;
}

void PlayerSync::RemoteAuth(const std::string& method, const std::string& token, const std::string& playerName,
                            const std::string& email) {
  if (isSyncing) return;
  isSyncing = true;
  syncResult = ESyncResult::None;
  PlayerState& profile = Player::State();
  Log::Info("ProfileSync: player auth for {} using: {}", profile.Guid(), method);
  std::string body = StandardApiRequestData().ToJson({{"method", method},
                                                      {"token", token},
                                                      {"player_name", playerName},
                                                      {"email", email},
                                                      {"snapshot_uuid", profile.SyncSnapshotId()},
                                                      {"profile", ThePlayer().SaveToString()}});
  authCall = api.Put("auth_profile", body, kRequestTimeout,
                     [this](bool ok, const std::string& text) { Authenticated(ok, text); });
}

void PlayerSync::Authenticated(bool ok, const std::string& text) {
  authCall = 0;
  if (!ok) {
    Log::Info(kRetryLog);
    WaitThen([this] {
      syncResult = ESyncResult::Error;
      isSyncing = false;
    });
    return;
  }
  syncResult = ESyncResult::Error;
  if (auto answer = ApiAnswer::Read(text)) {
    std::string status = answer->Text("status");
    if (status == "exists") {
      Log::Info("ProfileSync: auth exists");
      syncResult = ESyncResult::Success;
    } else if (status == "created") {
      Log::Info("ProfileSync: auth created new");
      syncResult = ESyncResult::Success;
    } else if (status == "switch") {
      std::string id = answer->Text("player_uuid");
      Log::Info("ProfileSync: auth requested switch to {}", id);
      if (!id.empty()) {
        SwitchPlayerProfile(id);
        syncResult = ESyncResult::Success;
      }
    }
  }
  isSyncing = false;
}

void PlayerSync::SwitchPlayerProfile(const std::string& newPlayerUuid) {
  Player::State().ChangeGuid(newPlayerUuid);
  ThePlayer().DeleteLastSyncedProfile();
}

std::string PlayerSync::UploadsFilePath() { return Helpers::PersistentDataPath() + kUploadsFileName; }

std::vector<std::string> PlayerSync::OwnUploads() {
  std::vector<std::string> ids;
  auto text = Files::ReadText(UploadsFilePath());
  if (!text.ok()) return ids;
  auto list = nlohmann::json::parse(*text.value, nullptr, false);
  if (!list.is_array()) {
    Log::Warning("ProfileSync: {} cannot be read; no upload of ours is known", UploadsFilePath());
    return ids;
  }
  for (const auto& id : list)
    if (id.is_string()) ids.push_back(id.get<std::string>());
  return ids;
}

bool PlayerSync::RememberUpload(const std::string& snapshotId) {
  std::vector<std::string> ids = OwnUploads();
  ids.push_back(snapshotId);
  if (ids.size() > kRememberedUploads) ids.erase(ids.begin(), ids.end() - kRememberedUploads);
  return Helpers::SafeWriteAllText(UploadsFilePath(), nlohmann::json(ids).dump());
}

void PlayerSync::DeleteProfileRequest() {
  if (isDeletingProfile) return;
  isDeletingProfile = true;
  DeleteProfileResult = EDeleteProfileResult::Unknown;
  Log::Info("ProfileSync: delete player profile: {}", Player::State().Guid());
  deleteCall = api.Put("delete_player_profile", StandardApiRequestData::ToJson(), kRequestTimeout,
                       [this](bool ok, const std::string& text) { Deleted(ok, text); });
}

void PlayerSync::Deleted(bool ok, const std::string& text) {
  deleteCall = 0;
  if (!ok) {
    Log::Info("ProfileSync: connection error while deleting profile");
    DeleteProfileResult = EDeleteProfileResult::Fail;
  } else {
    auto answer = ApiAnswer::Read(text);
    bool deleted = answer && answer->Text("status") == "ok";
    Log::Info(deleted ? "ProfileSync: Profile deleted" : "ProfileSync: delete profile fail");
    DeleteProfileResult = deleted ? EDeleteProfileResult::Success : EDeleteProfileResult::Fail;
  }
  isDeletingProfile = false;
}

void PlayerSync::WaitThen(std::function<void()> then) {
  waitLeft = kWaitAfterFailure;
  afterWait = std::move(then);
}

void PlayerSync::Update(double seconds) {
  if (!afterWait) return;
  waitLeft -= seconds;
  if (waitLeft > 1e-9) return;
  auto then = std::move(afterWait);
  afterWait = nullptr;
  then();
}

}  // namespace ambrel
