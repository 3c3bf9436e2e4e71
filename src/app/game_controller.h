// The application root: one component in the root scene that lives for the whole run. It applies the
// sound switches, counts sessions, opens the start-up screen once the shipped bundles are in the cache,
// runs the one-second timer of the pet's food and the level-entry discount, saves the profile after
// every frame that changed it, starts a new session after a long absence, and tells the player when a
// write failed, saying so when the storage is full.
#pragma once

#include "engine/component.h"
#include "engine/files.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "state/date_time.h"

namespace ambrel {

class DatePicker;

class GameController : public Component {
 public:
  static constexpr int sessionBreakLengthInSeconds = 300;
  // The storage notice comes at most once in this time.
  static constexpr float kMessagePauseSeconds = 60;
  static constexpr const char* kStartUpScene = "loader";
  static constexpr const char* kInfoDialogTemplate = "prefabs/info_dialog";

  static GameController* Instance();

  // The developers' date panel, hidden in the root scene.
  Ref<DatePicker> datePicker;
  void Fields(FieldVisitor& f) override;

  void StartNewSession();
  // The failure callback of the safe writes: every failed write shows the notice, whose text says
  // whether the storage is full.
  static void ShowInfoOfFailedWrite(const FileError& error);
  // The application tells the root when the window gains or loses the player's attention.
  void ApplicationFocus(bool gained);

  // The storage notice as when a write found the storage full.
  static void ShowDiskIsFullInfo();
  // Completes the active story quest for a developer: the completed levels jump to the first level of
  // the next quest and every task of the quest is done. False, changing nothing, without an active story
  // quest (none, or the idle line).
  static bool CheatCompleteQuest();

  // The developer panel shows it and hides it again.
  static bool CheatsEnabled();
  static void SetCheatsEnabled(bool on);
  // Smoothed seconds a frame; the developer panel shows its inverse.
  float DeltaTime() const { return deltaTime; }
  // When the last main offer was activated; the offer rules keep it.
  static DateTime PreviousOfferActivatedAt();
  static void SetPreviousOfferActivatedAt(DateTime at);
  bool MessageShown() const { return messageShown; }

 protected:
  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void LateUpdate(float dt) override;
  void OnDestroy() override;

 private:
  Routine Begin();
  Routine HandleAutosavingTimers();
  void ShowNotice(const char* messageKey);

  int previousTouchCount = 0;
  float deltaTime = 0;
  DateTime focusLostAt;
  DateTime previousOfferActivatedAt = DateTime::MinValue();
  bool cheatsEnabled = false;
  bool messageShown = false;
  float sinceMessageTimeElapsed = 0;
};

// Makes sure that a screen which brings no camera of its own still draws: it gives the scene one.
class CanvasBootstrap : public Component {
 protected:
  void Start() override;
};

}  // namespace ambrel
