// Keeps the device's profile and the game server's copy in step. A sync uploads a snapshot of the whole
// profile with the id of the last snapshot that both sides agreed on; the server accepts it or answers
// with its own newer copy, which is merged in three ways (or adopted whole when the server says so)
// before the upload is made again. An authentication ties the profile to a sign-in identity and may hand
// the device another player id; a third request deletes the player on the server.
//
// An answer can be lost after the server stored the upload. So the id of every upload is noted in a file of
// our own before it is sent, and a conflict whose copy is one of those ids is this device's own copy: it
// becomes the base and nothing is merged, since the profile holds it already.
//
// Callers start a request and poll: IsSyncing until it is clear, then LastSyncResult.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/http.h"
#include "services/api_request.h"
#include "state/installed.h"

namespace ambrel {

class PlayerState;

class PlayerSync {
 public:
  enum class ESyncResult { None = 0, Success = 1, BuildTooOld = 2, Error = 3 };
  enum class EDeleteProfileResult { Unknown = 0, Success = 1, Fail = 2 };

  static constexpr int kRequestTimeout = 6;
  // A failed request is not sent again: the routine ends this long after the failure.
  static constexpr double kWaitAfterFailure = 2;
  // A server that keeps answering with conflicts is given up on after merging this many of its copies.
  static constexpr int kMaxConflictRounds = 5;
  // How many of this device's latest upload ids are remembered.
  static constexpr std::size_t kRememberedUploads = 16;
  // Beside the profile: the ids of this device's latest uploads, newest last, as a JSON array of texts.
  static constexpr const char* kUploadsFileName = "/player_sync_uploads.json";

  PlayerSync(Http& http, std::string serverBaseUrl);
  ~PlayerSync();
  PlayerSync(const PlayerSync&) = delete;
  PlayerSync& operator=(const PlayerSync&) = delete;

  static PlayerSync* Find();

  // Each is ignored while a request of its kind runs: a sync or an authentication, or a deletion.
  void SyncNow();
  void RemoteAuth(const std::string& method, const std::string& token, const std::string& playerName,
                  const std::string& email);
  void DeleteProfileRequest();

  bool IsSyncing() const { return isSyncing; }
  ESyncResult LastSyncResult() const { return syncResult; }
  bool IsDeletingProfile() const { return isDeletingProfile; }
  // The deletion flow may reset it before it asks again.
  EDeleteProfileResult DeleteProfileResult = EDeleteProfileResult::Unknown;

  // The profile takes another player id; the copy last synced under the old id no longer applies.
  static void SwitchPlayerProfile(const std::string& newPlayerUuid);

  // The server refused an upload because it deleted the player: the game wipes the device and quits.
  std::function<void()> onProfileDeleted;

  // Advances the waits after a failure by the frame's real seconds.
  void Update(double seconds);

  // The last upload's answer.
  const std::string& RemoteSnapshotId() const { return remoteSnapshotId; }
  bool ConflictDetected() const { return conflictDetected; }

 private:
  struct Round;
  void Upload(std::string baseId, std::string snapshotId, std::string snapshot);
  void Uploaded(bool ok, const std::string& text);
  void AfterUpload();
  void EndSync(ESyncResult result);
  void Authenticated(bool ok, const std::string& text);
  void Deleted(bool ok, const std::string& text);
  // Runs `then` kWaitAfterFailure seconds from now.
  void WaitThen(std::function<void()> then);
  static std::string UploadsFilePath();
  static std::vector<std::string> OwnUploads();
  // False when the id could not be noted on the disk: then the upload is not sent.
  static bool RememberUpload(const std::string& snapshotId);

  Http& http;
  ApiClient api;
  HttpCallId uploadCall = 0, authCall = 0, deleteCall = 0;
  bool isSyncing = false;
  ESyncResult syncResult = ESyncResult::None;
  bool isDeletingProfile = false;

  std::string remoteSnapshotId;
  std::string remoteSnapshot;
  bool buildTooOld = false;
  bool conflictDetected = false;
  bool forceRemoteState = false;

  std::unique_ptr<Round> round;  // the sync that runs
  double waitLeft = 0;
  std::function<void()> afterWait;
  Installed<PlayerSync>::Scope scope{*this};
};

}  // namespace ambrel
