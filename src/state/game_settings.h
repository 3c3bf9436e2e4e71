// What belongs to the device rather than the player: sound switches, the chosen language, consents, the
// installed build and the identities this device signed in with. Kept in its own file, never synced, and
// written whenever a value changes. LocalState and CheatsState last one run and are never written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "state/installed.h"

namespace ambrel {

struct LocationData;
struct QuestData;

class GameSettings {
 public:
  GameSettings() = default;
  // Reads the settings file; a missing or damaged one gives the defaults, written at once. None when the
  // file is there but cannot be read, and then nothing is written.
  static std::optional<GameSettings> Load(const std::string& path);
  static GameSettings& Instance();

  void Save() const;
  void CreateNewState();

  bool HasFacebookId() const { return !facebookUserId.empty(); }
  bool HasAppleSignInId() const { return !appleSignInId.empty(); }
  bool HasPlatformId() const { return !platformUserId.empty(); }
  const std::string& FacebookUserId() const { return facebookUserId; }
  void SetFacebookUserId(std::string v) { facebookUserId = std::move(v), Save(); }
  const std::string& AppleSignInId() const { return appleSignInId; }
  void SetAppleSignInId(std::string v) { appleSignInId = std::move(v), Save(); }
  const std::string& AppleSignInName() const { return appleSignInName; }
  void SetAppleSignInName(std::string v);  // cut as a profile name is
  const std::string& AppleSignInEmail() const { return appleSignInEmail; }
  void SetAppleSignInEmail(std::string v) { appleSignInEmail = std::move(v), Save(); }
  const std::string& PlatformUserId() const { return platformUserId; }
  void SetPlatformUserId(std::string v) { platformUserId = std::move(v), Save(); }
  bool HasAgreedToTOSAndPP() const { return agreedToToSAndPP; }
  void AgreeToTOSAndPP() { agreedToToSAndPP = true, Save(); }
  bool IsTrackingEnabled() const { return appTrackingEnabled; }
  void EnableTracking() { appTrackingEnabled = true, Save(); }
  void DisableTracking() { appTrackingEnabled = false, Save(); }

  template <class V>
  void Fields(V& v) {
    v("musicDisabled", musicDisabled);
    v("sfxDisabled", sfxDisabled);
    v("installedBuildNumber", installedBuildNumber);
    v("languageOverride", languageOverride);
    v("agreedToToSAndPP", agreedToToSAndPP);
    v("appTrackingEnabled", appTrackingEnabled);
    v("facebookUserId", facebookUserId);
    v("appleSignInId", appleSignInId);
    v("appleSignInName", appleSignInName);
    v("appleSignInEmail", appleSignInEmail);
    v("platformUserId", platformUserId);
    v("disablePlatformAuthRequest", disablePlatformAuthRequest);
  }

  // Written directly by their owners, who call Save right after.
  bool musicDisabled = false;
  bool sfxDisabled = false;
  int installedBuildNumber = 12100;
  std::string languageOverride;

  std::string path;  // where Save writes; not stored

 private:
  bool agreedToToSAndPP = false;
  bool appTrackingEnabled = false;
  std::string facebookUserId;
  std::string appleSignInId;
  std::string appleSignInName;
  std::string appleSignInEmail;
  std::string platformUserId;
  bool disablePlatformAuthRequest = false;
};

// Facts of one run that screens leave for each other.
struct LocalState {
  bool offerWasActiveInCurrentSession = false;
  bool offerPresentedInCurrentSession = false;
  bool sessionVersionChecked = false;
  int selectedSinglelocksPrefab = 5;
  int selectedSingleKeyPrefab = 1;
  int selectedMultilocksPrefab = 1;
  int selectedCyclingLocksPrefab = 1;
  const LocationData* completedLocation = nullptr;
  int completedLocationNumber = 0;
  bool showTaskProgress = false;
  std::vector<std::string> recentlyUnlockedLocations;
  const QuestData* pendingNewQuest = nullptr;
  std::vector<int> newCollectionEventPieces;
  bool eventUnlocked = false;
  bool ShowIdleSetBeginLine = false;
  bool NewContent = false;
  bool SmallEventStarted = false;
  bool CanRunHourlyCoinsTutorial = false;
  bool IsGoodTimeToAskForReview = false;
  bool HasPlayerJustBoughtCoinJar = false;
  int LevelsCompletedInSession = 0;

  static LocalState& Instance() { return Installed<LocalState>::Get(); }
};

struct CheatsState {
  bool AlternativeCoinsFontColor = true;
  bool AlternativeFlyingCoinAnim = true;

  static CheatsState& Instance() { return Installed<CheatsState>::Get(); }
};

}  // namespace ambrel
